#pragma once
// Templates by resource path: "Units/Archer" is assets/Units/Archer.json, an object tree with
// names, tags, layers, transforms and component fields. A loaded template is a prototype kept
// out of the scene; Instantiate copies it into the scene through each class's field list.
//
//   { "name": "Archer", "tag": "Knight", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Character", "lives": 60 } ],
//     "children": [ { "template": "Game/Bow", "position": [0, 1, 0] } ] }
//
// A child with "template" is an instance of another template; its other keys override, and its
// "components" entries set fields of the nested root's components of that type (or add them).
// Any problem gives one log line naming the file, and a null result. Numbers must fit their
// fields (finite, within the type and the field's limits); a tree deeper than 100 objects (a
// nested template counting as two: the object naming it and the nested root) is refused.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sf {

class Object;

class Resources {
  public:
    // The template's prototype (cached), or nullptr with a log line.
    static Object* Load(std::string_view path);
    // Builds a prototype from JSON text; `source` names it in error lines.
    static Object* LoadFromJson(const nlohmann::json& j, std::string_view source);
    static Object* LoadFromText(std::string_view text, std::string_view source);
    static void ClearCache();
    static std::string FilePath(std::string_view path);  // assets/<path>.json
};

// Copies an object tree (a prototype or a live object) into the active scene.
Object* Instantiate(Object* original);
Object* Instantiate(Object* original, const glm::vec3& position, const glm::quat& rotation,
                    Object* parent = nullptr);
// A copy under `parent`, keeping the original's local place.
Object* Instantiate(Object* original, Object* parent);
// Prototype copy under a prototype parent (used for nested templates).
Object* ClonePrototype(Object* original, Object* prototypeParent);

}  // namespace sf
