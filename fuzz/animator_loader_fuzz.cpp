// Animator controller files, read from disk and compiled as the game does it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/anim/animator_controller.h"
#include "platform/core/application.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        // Memory-backed when there is such a folder: a file per input is written and read.
        const bool shm = ::access("/dev/shm", W_OK) == 0;
        std::string pattern = shm ? "/dev/shm/sf-fuzz-anim-XXXXXX" : "/tmp/sf-fuzz-anim-XXXXXX";
        std::string made = mkdtemp(pattern.data()) ? pattern : "/tmp";
        std::string animators = made + "/Animators";
        ::mkdir(animators.c_str(), 0755);
        sf::Application::SetAssetsPath(made);
        std::atexit([] { std::filesystem::remove_all(sf::Application::assetsPath()); });
        return made;
    }();
    const std::string file = dir + "/Animators/Fuzz.json";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string err;
    sf::AnimatorController::ClearCache();
    sf::AnimatorController::Load("Animators/Fuzz", err);
    return 0;
}
