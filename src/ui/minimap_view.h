#pragma once
// The castle battle's minimap: a dot for every unit of either side and a block for every
// standing castle part, placed by their ground positions in the field's rectangle.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"

namespace sf {

class MinimapView : public Component {
    SF_COMPONENT(MinimapView)
  public:
    // Set by templates.
    glm::vec2 _worldMin{-80.0f, -40.0f};  // ground x and z at the map's lower-left corner
    glm::vec2 _worldMax{80.0f, 40.0f};
    Ref<Object> _playerDot;  // hidden dot templates, copied as needed
    Ref<Object> _enemyDot;
    Ref<Object> _castleDot;

    void LateUpdate() override;

    template <class R>
    void Describe(R& r) {
        r("_worldMin", _worldMin);
        r("_worldMax", _worldMax);
        r("_playerDot", _playerDot);
        r("_enemyDot", _enemyDot);
        r("_castleDot", _castleDot);
    }

  private:
    struct Pool {
        std::vector<Ref<Object>> dots;
        size_t used = 0;
    };
    void Place(Pool& pool, const Ref<Object>& dotTemplate, const glm::vec3& world);

    // State at run time.
    Pool players_, enemies_, castles_;
};

}  // namespace sf
