#pragma once
// The simulator's event stream: one JSON object per line with the game time `t` (seconds of
// game time since the run began, across scene reloads), the `event` name and its fields.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace sf {

class EventLog {
  public:
    // An empty path writes nothing (events are still counted).
    bool Open(const std::string& path);
    ~EventLog();
    void Write(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    size_t count() const { return count_; }

  private:
    std::FILE* file_ = nullptr;
    size_t count_ = 0;
};

}  // namespace sf
