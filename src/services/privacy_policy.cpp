#include "services/privacy_policy.h"

namespace sf {

SF_REGISTER(PrivacyPolicy);

bool PrivacyPolicy::IsUIActive() const {
    Object* ui = _UI.get();
    return ui && ui->activeSelf();
}

bool PrivacyPolicy::IsPolicyActive() const {
    Object* start = _startPolicy.get();
    return IsUIActive() || (start && start->activeSelf());
}

}  // namespace sf
