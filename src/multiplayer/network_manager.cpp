#include "multiplayer/network_manager.h"

#include <fmt/format.h>

#include <charconv>

#include "multiplayer/game_manager_multiplayer.h"
#include "multiplayer/scene_lookup.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(NetworkManager);

namespace {
// The overlay is hidden during a match and comes back when it ends early, so its parts are
// looked up shown or not.
Text* TextNamed(const char* name) {
    Object* o = FindEvenHidden(name);
    return o ? o->GetComponentInChildren<Text>(true) : nullptr;
}

std::optional<uint16_t> ParsePort(const std::string& s) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v == 0 || v > 65535) return std::nullopt;
    return static_cast<uint16_t>(v);
}

// The keys that type an address or a port, and what they type.
const std::pair<const char*, char> kTypedKeys[] = {
    {"0", '0'},   {"1", '1'},   {"2", '2'},   {"3", '3'},   {"4", '4'},   {"5", '5'},
    {"6", '6'},   {"7", '7'},   {"8", '8'},   {"9", '9'},   {"[0]", '0'}, {"[1]", '1'},
    {"[2]", '2'}, {"[3]", '3'}, {"[4]", '4'}, {"[5]", '5'}, {"[6]", '6'}, {"[7]", '7'},
    {"[8]", '8'}, {"[9]", '9'}, {".", '.'},   {"[.]", '.'}, {"-", '-'}};
}  // namespace

void NetworkManager::Awake() {
    Instance = this;
    portText_ = std::to_string(networkPort);
}

void NetworkManager::Start() {
    const auto a = autoStart;
    autoStart.reset();
    if (a) {
        networkAddress = a->address;
        networkPort = a->port;
        bindAddress = a->bind;
    }
    portText_ = std::to_string(networkPort);
    // The fields show what the command line asked for, should the player start over here.
    ShowFields();
    ShowHeading();
    if (a) a->host ? StartHost() : StartClient();
}

void NetworkManager::OnDestroy() {
    // Leaving the scene leaves the match (a reload starts over at the overlay).
    NetworkLayer::Get().onPeerLeft = nullptr;
    NetworkLayer::Get().Stop();
}

NetworkConfig NetworkManager::Config() const {
    NetworkConfig c;
    c.playerTemplate = playerPrefab;
    c.spawnableTemplates = spawnPrefabs;
    c.startPositions = startPositions;
    c.gameVersion = pretendVersion.empty() ? STICKFIELD_VERSION : pretendVersion;
    return c;
}

void NetworkManager::SetStatus(std::string s) {
    status_ = std::move(s);
    if (Text* t = TextNamed("Network status")) t->text = status_;
}

void NetworkManager::StartHost() {
    Connect(true);
}

void NetworkManager::StartClient() {
    Connect(false);
}

void NetworkManager::Connect(bool host) {
    const auto port = ParsePort(portText_);
    if (!port) return SetStatus("the port must be a number from 1 to 65535");
    networkPort = *port;
    std::string err;
    NetworkLayer& net = NetworkLayer::Get();
    net.onPeerLeft = [](const std::string& why) { PeerLeft(why); };
    const bool started = host ? net.StartHost(Config(), bindAddress, *port, err)
                              : net.StartClient(Config(), networkAddress, *port, err);
    if (!started) {
        const std::string what = host ? "cannot host: " : "cannot join: ";
        Log::Error("Network: " + what + err);
        return SetStatus(what + err);
    }
    SetStatus(host ? fmt::format("hosting on port {}, waiting for the other player", net.port())
                   : fmt::format("joining {}:{}", networkAddress, *port));
}

// The other side has gone: unless the match had already ended, say so on the overlay, which
// comes back so that the player can start again.
void NetworkManager::PeerLeft(const std::string& why) {
    NetworkManager* m = Instance.get();
    if (!m) return;
    m->SetStatus(GameManagerMultiplayer::battleEnded ? "the match is over" : why);
    if (!GameManagerMultiplayer::battleEnded) ShowOverlay(true);
}

void NetworkManager::ShowOverlay(bool show) {
    if (Object* o = FindEvenHidden("Network overlay")) o->SetActive(show);
}

void NetworkManager::StopHost() {
    NetworkLayer& net = NetworkLayer::Get();
    if (!net.serverActive()) return;
    Log::Info("Network: the host stops");
    net.Stop();
}

void NetworkManager::Update() {
    NetworkLayer& net = NetworkLayer::Get();
    if (net.state() != lastState_) {
        lastState_ = net.state();
        if (lastState_ == NetworkLayer::State::Refused || lastState_ == NetworkLayer::State::Lost)
            SetStatus(net.lastError());
        else if (lastState_ == NetworkLayer::State::Connected)
            SetStatus("joined");
        ShowHeading();
    }
    EditField();
}

// The waiting panel's heading says what the player is waiting for, if anything yet.
void NetworkManager::ShowHeading() {
    Text* t = TextNamed("Waiting");
    if (!t) return;
    switch (lastState_) {
        case NetworkLayer::State::Hosting:
        case NetworkLayer::State::Connected:
            t->text = "WAITING FOR THE OTHER PLAYER";
            break;
        case NetworkLayer::State::Connecting:
            t->text = "JOINING THE HOST";
            break;
        default:
            t->text = "HOST A MATCH OR JOIN ONE";
    }
}

// Typing into the focused field of the overlay; Tab moves between the two.
void NetworkManager::EditField() {
    Object* overlay = Object::Find("Network overlay");
    if (!overlay || !overlay->activeInHierarchy()) return;
    if (Input::GetKeyDown("tab")) focus_ = focus_ == Field::Address ? Field::Port : Field::Address;
    if (focus_ == Field::None) return;
    std::string& s = focus_ == Field::Address ? networkAddress : portText_;
    bool changed = false;
    if (Input::GetKeyDown("backspace") && !s.empty()) {
        s.pop_back();
        changed = true;
    }
    for (auto [key, c] : kTypedKeys)
        if (Input::GetKeyDown(key) && s.size() < 64 &&
            (focus_ == Field::Address || std::isdigit(c))) {
            s.push_back(c);
            changed = true;
        }
    if (focus_ == Field::Address)
        for (char c = 'a'; c <= 'z'; ++c)
            if (Input::GetKeyDown(std::string(1, c)) && s.size() < 64) {
                s.push_back(c);
                changed = true;
            }
    if (Input::GetKeyDown("return") || Input::GetKeyDown("enter")) focus_ = Field::None;
    if (changed || Input::anyKeyDown()) ShowFields();
}

void NetworkManager::ShowFields() {
    const char* caret = "_";
    if (Text* t = TextNamed("Address field"))
        t->text = "Address: " + networkAddress + (focus_ == Field::Address ? caret : "");
    if (Text* t = TextNamed("Port field"))
        t->text = "Port: " + portText_ + (focus_ == Field::Port ? caret : "");
}

}  // namespace sf
