#pragma once
// The simulator's event stream: one JSON object per line with the game time `t` (seconds of
// game time since the run began, across scene reloads), the `event` name and its fields.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/file_write.h"

namespace sf {

class EventLog {
  public:
    // An empty path writes nothing (events are still counted).
    bool Open(const std::string& path);
    void Write(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    // False with `err` when any line could not be written. Call it before the end of the run:
    // a failure reported by the destructor would go unseen.
    bool Close(std::string& err) { return file_.Close(err); }
    size_t count() const { return count_; }
    // False when no file takes the lines: a caller may then skip building their fields.
    bool writing() const { return file_.isOpen(); }
    void CountUnwritten() { ++count_; }

  private:
    CheckedFile file_;
    size_t count_ = 0;
};

}  // namespace sf
