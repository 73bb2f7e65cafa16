/*
 * Draws the shared colour and turn when the first ground piece starts, and gives the same values
 * to the pieces that start after it. A later NewValues call does not touch pieces already started.
 */
#include "visuals/terrain_visuals.h"

#include "platform/core/random.h"
#include "visuals/utils.h"

namespace sf {

SF_REGISTER(TerrainVisuals);
SF_REGISTER(SceneVisuals);
SF_REGISTER(SetFogNBackground);

void TerrainVisuals::NewValues() {
    _color = HSVToRGB(Random::Range(0.0f, 1.0f), 0.3f, 0.6f);
    // The second draw happens only when the first fails, so about 30 in 100 results are white, 35
    // a strong colour and 35 the muted one above.
    if (Random::Range(0.0f, 1.0f) > 0.7f)
        _color = {1, 1, 1, 1};
    else if (Random::Range(0.0f, 1.0f) > 0.5f)
        _color = HSVToRGB(Random::Range(0.0f, 1.0f), 0.7f, 1.0f);
    _rotation = static_cast<float>(Random::Range(0, 360));
}

void TerrainVisuals::Start() {
    if (!_initialSet) {
        NewValues();
        _initialSet = true;
    }
    MeshRenderer* r = _material ? _material.get() : GetComponent<MeshRenderer>();
    if (r) {
        Material& m = r->material.Edit();
        m.color = _color;
        m.tintColor = _color;
    }
    transform().Rotate({0.0f, 0.0f, _rotation}, Space::Self);
}

}  // namespace sf
