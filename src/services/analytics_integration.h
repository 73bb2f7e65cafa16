#pragma once
// The game's analytics events, handed to the engine's analytics stand-in, which keeps them so
// a run can be inspected. Not a component: battles and buttons call it directly.
#include <string>

namespace sf {

class AnalyticsIntegration {
  public:
    static inline bool _inited = false;
    static void Init();
    static void LogEvent(const std::string& eventName);
};

}  // namespace sf
