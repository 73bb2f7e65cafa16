#include "services/analytics_integration.h"

#include "platform/analytics/analytics.h"

namespace sf {

void AnalyticsIntegration::Init() {
    _inited = true;
}

void AnalyticsIntegration::LogEvent(const std::string& eventName) {
    // No analytics back end on the desktop; the events are kept so runs can be inspected.
    Analytics::events.push_back(eventName);
}

}  // namespace sf
