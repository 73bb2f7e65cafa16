#pragma once
// `stickfield host --stress-units N`: both armies get N units each at the start of the match,
// then the traffic of the next seconds is measured and printed as one JSON line: bytes on the
// wire (ENet's datagrams, both directions) and bytes of the layer's packets, per unit and
// second, and the layer's bytes by message.
#include <chrono>

#include "platform/net/network_layer.h"

namespace sf {

class StressRun {
  public:
    // `speed`: the game seconds per wall second both programs were asked to keep.
    StressRun(int units, double seconds, double speed)
        : units_(units), seconds_(seconds), speed_(speed) {}
    // Called once a frame with the match time; true when the run is over and its line printed.
    bool Step(double matchTime);

  private:
    int units_;
    double seconds_;
    double speed_;
    bool deployed_ = false, measuring_ = false;
    double start_ = 0.0;
    std::chrono::steady_clock::time_point wallStart_;
    NetworkLayer::Stats before_;
};

}  // namespace sf
