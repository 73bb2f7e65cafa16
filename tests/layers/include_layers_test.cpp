// The layer order of src/ (DESIGN.md, "Layers"): a folder includes its own headers and those
// of lower layers; folders sharing a layer include none of each other; the window frontend
// needs the engine only. There are no exceptions: an include that goes upwards fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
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
    {"services"},  // the game's side of consent, ads, analytics and review: the engine only
    {"model"},
    {"camera", "sound"},
    {"visuals", "settings"},
    {"battle"},
    {"ui"},
    {"formation", "multiplayer"},  // the two ways to play a battle, over everything they drive
    {"frontend"},
    {"app"},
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
std::vector<std::string> LayerProblems(const fs::path& src) {
    const auto ranks = Ranks();
    const std::regex include(R"re(^#include "([^"]+)")re");
    std::vector<std::string> problems;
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
            problems.push_back(path + " includes " + header + " (" + there +
                               (upward ? ", a higher layer)" : ", a folder beside it)"));
        }
    }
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
    EXPECT_EQ(Joined(LayerProblems(src)), "");
}

// The check itself, on a small tree: upward, sideways, frontend-to-game and unknown folders
// are found, downward and own-folder includes are not.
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
    const auto problems = Joined(LayerProblems(src));
    fs::remove_all(src);
    EXPECT_EQ(problems,
              "frontend/draw.cpp includes model/game_model.h (model, a folder beside it)\n"
              "model/bad.cpp includes battle/unit.h (battle, a higher layer)\n"
              "platform/nav/agent.h includes platform/physics/ray.h (platform/physics, a folder "
              "beside it)\n"
              "platform/physics/ray.h includes platform/render/camera.h (platform/render, a "
              "higher layer)\n"
              "tools/x.cpp: folder 'tools' has no layer\n");
}

}  // namespace
}  // namespace sf
