#pragma once
// The two-player scene's session: which templates the networking layer uses (the player, and
// the only ones a client agrees to create), where the two players stand, and the connection
// overlay, where a player hosts or joins with an address and port typed in.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/net/network_layer.h"

namespace sf {

class Text;

class NetworkManager : public Component {
    SF_COMPONENT(NetworkManager)
  public:
    // Set by templates.
    std::string playerPrefab;
    std::vector<std::string> spawnPrefabs;
    std::vector<glm::vec3> startPositions;
    std::string networkAddress = "127.0.0.1";
    int32_t networkPort = 7777;

    // State at run time.
    std::string bindAddress;  // from the command line; empty: every address

    template <class R>
    void Describe(R& r) {
        r("playerPrefab", playerPrefab);
        r("spawnPrefabs", spawnPrefabs);
        r("startPositions", startPositions);
        r("networkAddress", networkAddress, std::string("127.0.0.1"));
        r("networkPort", networkPort, 7777);
        r.Method("StartHost", &NetworkManager::StartHost);
        r.Method("StartClient", &NetworkManager::StartClient);
        r.Method("FocusAddress", &NetworkManager::FocusAddress);
        r.Method("FocusPort", &NetworkManager::FocusPort);
    }

    static inline Ref<NetworkManager> Instance;

    // What the command line asks for when the scene opens: host or join at once.
    struct AutoStart {
        bool host = false;
        std::string address;
        uint16_t port = 7777;
        std::string bind;
    };
    static inline std::optional<AutoStart> autoStart;
    // Speak the handshake as this game version instead of our own (to try a mismatch).
    static inline std::string pretendVersion;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartHost();
    void StartClient();
    void FocusAddress() { focus_ = Field::Address; }
    void FocusPort() { focus_ = Field::Port; }

    // The overlay (the game hides it once both players are here and shows it to start over).
    static void ShowOverlay(bool show);
    // Ends hosting: the server and its own client; the other player is disconnected.
    static void StopHost();
    // The last word of the session for the overlay: refused, lost, left.
    const std::string& status() const { return status_; }

  private:
    enum class Field { None, Address, Port };
    NetworkConfig Config() const;
    void Connect(bool host);  // host, or join networkAddress
    static void PeerLeft(const std::string& why);
    void SetStatus(std::string s);
    void EditField();
    void ShowFields();
    void ShowHeading();

    // State at run time.
    Field focus_ = Field::None;
    std::string portText_;
    std::string status_;
    NetworkLayer::State lastState_ = NetworkLayer::State::Offline;
};

}  // namespace sf
