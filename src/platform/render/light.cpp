#include "platform/render/light.h"

#include <algorithm>

#include "platform/render/render_settings.h"

namespace sf {

SF_REGISTER(Light);

namespace {
std::vector<Light*>& Lit() {
    static auto* lights = new std::vector<Light*>;  // never destroyed: lights may outlive statics
    return *lights;
}
void Unlist(Light* l) {
    std::erase(Lit(), l);
}
}  // namespace

// Listed only between OnEnable and OnDisable, which the world pairs (destruction included).
void Light::OnEnable() {
    Lit().push_back(this);
}
void Light::OnDisable() {
    Unlist(this);
}
Light::~Light() {
    Unlist(this);
}

const std::vector<Light*>& Light::All() {
    return Lit();
}

Light* Light::sun() {
    if (Light* s = RenderSettings::sun.get(); s && s->isActiveAndEnabled()) return s;
    Light* best = nullptr;
    for (Light* l : Lit())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

}  // namespace sf
