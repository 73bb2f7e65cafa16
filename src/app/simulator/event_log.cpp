#include "app/simulator/event_log.h"

#include <cmath>

#include "platform/core/time.h"

namespace sf {

bool EventLog::Open(const std::string& path) {
    std::string err;
    return path.empty() || file_.Open(path, "w", err);
}

void EventLog::Write(const std::string& event, nlohmann::json fields) {
    ++count_;
    if (!file_.isOpen()) return;
    nlohmann::ordered_json line;
    // Millisecond resolution keeps the file byte-identical across runs of the same seed.
    line["t"] = std::round(Time::time * 1000.0) / 1000.0;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = *it;
    // Text fields are valid UTF-8 by now; should one slip through, it is mended, not thrown.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    file_.Write(text + "\n");
}

}  // namespace sf
