// Template text as a modder or a damaged disk might leave it: loaded, copied into the scene and
// torn down again. Nested templates resolve in an empty assets folder, so they fail quickly.
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        sf::Application::SetAssetsPath("/nonexistent-fuzz-assets");
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (sf::Object* proto = sf::Resources::LoadFromText(text, "fuzz")) sf::Instantiate(proto);
    sf::World::Reset();
    sf::Resources::ClearCache();
    return 0;
}
