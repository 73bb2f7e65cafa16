#pragma once
// The engine's analytics switches. Nothing is sent anywhere from the desktop build; the
// switches are kept so the consent logic can restrict reporting and tests can see it did.
#include <string>
#include <vector>

namespace sf {

struct Analytics {
    static inline bool initializeOnStartup = true;
    static inline bool limitUserTracking = false;
    static inline bool deviceStatsEnabled = true;
    static inline bool enabled = true;
    static inline bool performanceReportingEnabled = true;
    // Events reported by the game, in order (the desktop build keeps them for tests).
    static inline std::vector<std::string> events;
    static void Reset() {
        limitUserTracking = false;
        initializeOnStartup = true;
        deviceStatsEnabled = enabled = performanceReportingEnabled = true;
        events.clear();
    }
};

}  // namespace sf
