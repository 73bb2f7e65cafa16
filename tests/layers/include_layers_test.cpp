// The layer order of src/ (DESIGN.md, "Layers"): a folder includes its own headers and those
// of lower layers; folders sharing a layer include none of each other; the window frontend
// needs the engine only. The includes that still go upwards are listed one by one below, so a
// new one fails here and a fixed one has to leave the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sf {
namespace {

namespace fs = std::filesystem;

// Lowest first.
const std::vector<std::vector<std::string>> kLayers = {
    {"platform/core"},
    {"platform/anim", "platform/audio", "platform/nav", "platform/net", "platform/ads",
     "platform/analytics", "platform/physics"},
    {"platform/render"},
    {"platform/particles", "platform/input"},  // input: pointer presses ray-cast from the camera
    {"platform/ui"},
    {"platform/web", "platform/review"},
    {"platform"},  // the engine as a whole (engine_state)
    {"model"},
    {"services"},
    {"camera"},
    {"visuals"},
    {"battle"},
    {"ui"},
    {"formation", "multiplayer"},  // the two ways to play a battle, over everything they drive
    {"frontend"},
    {"app"},
};

using Include = std::pair<std::string, std::string>;  // including file, included header

// Known upward includes, each a cycle still to break.
const std::set<Include> kAllowed = {
    // The campaign's completion moves the ad counter.
    {"model/location_info.cpp", "services/interstitial_integration.h"},
    // The touch controls and the camera read the battle's and the settings menu's state.
    {"camera/cam_controller.cpp", "multiplayer/mobile_multiplayer.h"},
    {"camera/mobile.cpp", "battle/character_manager.h"},
    {"camera/mobile.cpp", "battle/manager.h"},
    {"camera/mobile.cpp", "ui/settings.h"},
    // The battle plays the sound board, names the unit bar's stats, counts training for the
    // tutorial, thins the wizard's skeletons by the fps meter and closes the settings menu.
    {"battle/character.h", "ui/sounds_group.h"},
    {"battle/character.cpp", "ui/game_sounds.h"},
    {"battle/manager.cpp", "ui/game_sounds.h"},
    {"battle/manager.cpp", "ui/settings.h"},
    {"battle/character_manager.h", "ui/button_stats.h"},
    {"battle/character_manager.cpp", "ui/game_sounds.h"},
    {"battle/character_manager_queue.cpp", "ui/game_sounds.h"},
    {"battle/character_manager_queue.cpp", "ui/tutorial_controller.h"},
    {"battle/character_wizard.cpp", "ui/hud_fps.h"},
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return path;
    const std::string top = path.substr(0, slash);
    if (top != "platform") return top;
    const size_t next = path.find('/', slash + 1);
    return next == std::string::npos ? top : path.substr(0, next);
}

std::map<std::string, size_t> Ranks() {
    std::map<std::string, size_t> ranks;
    for (size_t i = 0; i < kLayers.size(); ++i)
        for (const std::string& folder : kLayers[i]) ranks[folder] = i;
    return ranks;
}

// What is wrong with the includes of the tree at `src`, one line each.
std::vector<std::string> LayerProblems(const fs::path& src, const std::set<Include>& allowed) {
    const auto ranks = Ranks();
    const std::regex include(R"re(^#include "([^"]+)")re");
        std::vector<std::string>
            problems;
    std::set<Include> used;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = fs::relative(file, src).generic_string();
        const std::string here = FolderOf(path);
        if (!ranks.count(here)) {
            problems.push_back(path + ": folder '" + here + "' has no layer");
            continue;
        }
        std::ifstream in(file);
        std::set<std::string> seen;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = m[1];
            if (!seen.insert(header).second || !fs::exists(src / header)) continue;
            const std::string there = FolderOf(header);
            if (there == here || !ranks.count(there)) continue;
            const bool upward = ranks.at(there) > ranks.at(here);
            const bool beside = ranks.at(there) == ranks.at(here) ||
                                (here == "frontend" && there.rfind("platform", 0) != 0);
            if (!upward && !beside) continue;
            if (allowed.count({path, header})) {
                used.insert({path, header});
                continue;
            }
            problems.push_back(path + " includes " + header + " (" + there +
                               (upward ? ", a higher layer)" : ", a folder beside it)"));
        }
    }
    for (const Include& a : allowed)
        if (!used.count(a))
            problems.push_back("no longer included, take it off the list: " + a.first + " -> " +
                               a.second);
    return problems;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(IncludeLayers, NoFileIncludesAHigherLayer) {
    const fs::path src = fs::path(STICKFIELD_ASSETS_DIR).parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src / "platform/core")) << src;
    EXPECT_EQ(Joined(LayerProblems(src, kAllowed)), "");
}

// The check itself, on a small tree: upward, sideways, frontend-to-game and unknown folders
// are found, downward and own-folder includes are not, and a stale allowance is reported.
TEST(IncludeLayers, TheCheckFindsEachKindOfBreak) {
    const fs::path src = fs::temp_directory_path() / ("sf-layers-" + std::to_string(::getpid()));
    fs::remove_all(src);
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((src / path).parent_path());
        std::ofstream(src / path) << text;
    };
    write("platform/core/world.h", "");
    write("platform/render/camera.h", "#include \"platform/core/world.h\"\n");
    write("platform/nav/agent.h", "#include \"platform/physics/ray.h\"\n");      // beside
    write("platform/physics/ray.h", "#include \"platform/render/camera.h\"\n");  // upward
    write("model/game_model.h", "#include \"platform/core/world.h\"\n#include <vector>\n");
    write("battle/unit.h", "#include \"battle/other.h\"\n#include \"model/game_model.h\"\n");
    write("battle/other.h", "");
    write("model/bad.cpp", "#include \"battle/unit.h\"\n");           // upward
    write("frontend/draw.cpp", "#include \"model/game_model.h\"\n");  // frontend into the game
    write("tools/x.cpp", "");                                         // no layer
    const auto problems = Joined(LayerProblems(src, {{"model/gone.cpp", "battle/unit.h"}}));
    fs::remove_all(src);
    EXPECT_EQ(problems,
              "frontend/draw.cpp includes model/game_model.h (model, a folder beside it)\n"
              "model/bad.cpp includes battle/unit.h (battle, a higher layer)\n"
              "platform/nav/agent.h includes platform/physics/ray.h (platform/physics, a folder "
              "beside it)\n"
              "platform/physics/ray.h includes platform/render/camera.h (platform/render, a "
              "higher layer)\n"
              "tools/x.cpp: folder 'tools' has no layer\n"
              "no longer included, take it off the list: model/gone.cpp -> battle/unit.h\n");
}

}  // namespace
}  // namespace sf
