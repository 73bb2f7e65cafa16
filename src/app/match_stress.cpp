#include "app/match_stress.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/sides.h"
#include "platform/core/world.h"

namespace sf {

bool StressRun::Step(double matchTime) {
    NetworkLayer& net = NetworkLayer::Get();
    if (!deployed_) {
        // In rows on both halves, facing each other.
        for (auto* army : World::FindObjectsOfType<CharacterManagerMultiplayer>()) {
            const float side = army->transform().position().x < 0.0f ? -1.0f : 1.0f;
            for (int i = 0; i < units_; ++i) {
                const glm::vec3 at{side * (12.0f + static_cast<float>(i / 20) * 2.5f), 0.0f,
                                   -24.0f + static_cast<float>(i % 20) * 2.5f};
                army->DeployFree(i % static_cast<int>(army->troops.size()), at);
            }
        }
        deployed_ = true;
        return false;
    }
    // The deployment's own spawns leave in the frame they are made; the count starts after.
    if (!measuring_) {
        measuring_ = true;
        start_ = matchTime;
        wallStart_ = std::chrono::steady_clock::now();
        before_ = net.stats();
        return false;
    }
    const double seconds = matchTime - start_;
    if (seconds < seconds_) return false;
    const auto& now = net.stats();
    const double unitSeconds = 2.0 * units_ * seconds;
    const double wire = static_cast<double>(now.wireBytesSent + now.wireBytesReceived -
                                            before_.wireBytesSent - before_.wireBytesReceived);
    const double layer = static_cast<double>(now.bytesSent + now.bytesReceived - before_.bytesSent -
                                             before_.bytesReceived);
    nlohmann::ordered_json j;
    j["units_per_side"] = units_;
    j["seconds"] = seconds;
    j["wire_bytes_both_directions"] = wire;
    j["wire_bytes_per_unit_per_second"] = wire / unitSeconds;
    j["wire_bytes_host_to_client"] = now.wireBytesSent - before_.wireBytesSent;
    j["wire_bytes_client_to_host"] = now.wireBytesReceived - before_.wireBytesReceived;
    j["layer_bytes_both_directions"] = layer;
    j["layer_bytes_per_unit_per_second"] = layer / unitSeconds;
    j["units_left"] = Object::FindGameObjectsWithTag(tags::Player1Unit).size() +
                      Object::FindGameObjectsWithTag(tags::Player2Unit).size();
    nlohmann::ordered_json by;
    for (const auto& [name, bytes] : now.bytesByMessage) {
        const auto it = before_.bytesByMessage.find(name);
        const uint64_t was = it == before_.bytesByMessage.end() ? 0 : it->second;
        if (bytes > was) by[name] = bytes - was;
    }
    j["layer_bytes_by_message"] = by;
    // What the sync messages carry of the game's own blocks (masks and values).
    j["sync_blocks"] = now.syncBlocks - before_.syncBlocks;
    j["sync_block_bytes"] = now.syncBlockBytes - before_.syncBlockBytes;
    std::printf("%s\n", j.dump().c_str());
    // The client keeps its own pace: a host that could not keep it has let the client run
    // ahead in game time, and the figures count more of the client's traffic than they should.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    if (wall > 0.0 && seconds / wall < 0.9 * speed_)
        std::fprintf(stderr,
                     "stickfield: the host ran %.2f game seconds per wall second instead of "
                     "%.2f; run both sides with a lower --speed\n",
                     seconds / wall, speed_);
    return true;
}

}  // namespace sf
