#pragma once
// A random tint and turn for the battle ground, shared by every ground piece of a run and
// drawn anew after each victory, so consecutive battles look different.
#include "platform/render/mesh_renderer.h"

namespace sf {

class TerrainVisuals : public Component {
    SF_COMPONENT(TerrainVisuals)
  public:
    // Set by templates.
    Ref<MeshRenderer> _material;  // the ground piece's renderer; its own when not set

    // State at run time, shared by every ground piece.
    static inline Color _color{1, 1, 1, 1};
    static inline float _rotation = 0.0f;
    static inline bool _initialSet = false;

    static void NewValues();
    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("_material", _material);
    }
};

// Publishes itself; nothing reads it.
class SceneVisuals : public Component {
    SF_COMPONENT(SceneVisuals)
  public:
    static inline Ref<SceneVisuals> Instance;
    void Awake() override { Instance = this; }
};

// Kept for scenes that carry it; it has no behaviour.
class SetFogNBackground : public Component {
    SF_COMPONENT(SetFogNBackground)
};

}  // namespace sf
