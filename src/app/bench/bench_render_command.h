#pragma once
// `stickfield bench-render`: a big battle drawn offscreen with the window's renderer, frame by
// frame, timing the simulation and the drawing apart.
#include <string>

namespace CLI {
class App;
}

namespace sf {

struct BenchRenderOptions {
    int units = 500;  // a side
    std::string size = "1280x720";
    int frames = 300;
    bool still = false;      // the battle scene's set-up screen instead of the field
    std::string screenshot;  // the last frame, when given
    int quality = -1;        // graphics quality level; -1 keeps the default
};

CLI::App* AddBenchRenderCommand(CLI::App& app, BenchRenderOptions& options);
int RunBenchRender(const BenchRenderOptions& options);

}  // namespace sf
