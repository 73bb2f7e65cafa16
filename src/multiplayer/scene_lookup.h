#pragma once
// Object::Find sees only what is shown; the two-player scene keeps some panels hidden until
// they are needed (the result screen, the connection overlay during a match).
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sf {

inline Object* FindEvenHidden(std::string_view name) {
    for (Object* o : World::Objects())
        if (o->name() == name) return o;
    return nullptr;
}

}  // namespace sf
