/*
 * Runs one player's view of a two-player match: sides are given out as the player objects appear,
 * then the local player's Update drives the clock, the panel fade, the castle bars and the ending.
 * Castle tags are the shared state, and the strengths are summed through them, so tagging has to
 * come first. On the host a castle at zero sends RpcEndBattle, which reaches the local player's
 * manager through the main camera and has endBattle fill the result panel. The static battleEnded
 * flag then makes Update fade that panel in, stop time and, on the host, shut the network down.
 */
#include "multiplayer/game_manager_multiplayer.h"

#include <fmt/format.h>

#include <cmath>

#include "battle/castle.h"
#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/net_messaging.h"
#include "multiplayer/network_manager.h"
#include "multiplayer/scene_lookup.h"
#include "multiplayer/sides.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(GameManagerMultiplayer);

namespace {
// The comma expression runs the registration during static initialisation. The bool is true
// whatever the call returns, so a mismatched body shows in the log and not here.
const bool registered =
    (RegisterNetworkedClass<GameManagerMultiplayer>("GameManagerMultiplayer"), true);

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// Flags and a player object are on one side when both stand left of x = 0, or both right.
bool SameSide(float a, float b) {
    // Zero belongs to neither side: -3 and -8 match, 0 and 5 do not.
    return (a < 0.0f && b < 0.0f) || (a > 0.0f && b > 0.0f);
}

CanvasGroup* GroupOf(const Ref<Object>& o) {
    return o ? o->GetComponent<CanvasGroup>() : nullptr;
}

void SetText(const Ref<Object>& o, const std::string& s) {
    if (o)
        if (auto* t = o->GetComponent<Text>()) t->text = s;
}

void SetBar(const Ref<Object>& o, float fill, const Color& colour) {
    if (!o) return;
    if (auto* image = o->GetComponent<Image>()) {
        image->fillAmount = fill;
        image->color = colour;
    }
}

Text* TextOf(const char* name) {
    Object* o = FindEvenHidden(name);
    return o ? o->GetComponent<Text>() : nullptr;
}
}  // namespace

size_t GameManagerMultiplayer::Count() {
    return World::FindObjectsOfType<GameManagerMultiplayer>().size();
}

// Tags the direct children of this player's object as its castle, skipping a child that holds a
// camera, then colours the flags standing on the same side of x = 0. The side is read from the
// object's position, so that must be set before the call.
void GameManagerMultiplayer::TagCastleAndFlags(const char* castleTag, const Color& flagColour) {
    for (int i = 0; i < transform().childCount(); ++i) {
        Object& child = transform().GetChild(i)->gameObject();
        if (!child.GetComponentInChildren<Camera>(true)) child.SetTag(castleTag);
    }
    const float x = transform().position().x;
    for (Object* flag : Object::FindGameObjectsWithTag(tags::Flag))
        if (SameSide(flag->transform().position().x, x))
            for (auto* mesh : flag->GetComponentsInChildren<MeshRenderer>(true))
                mesh->material.Edit().color = flagColour;
}

void GameManagerMultiplayer::OnStartLocalPlayer() {
    // The count tells the roles apart: a player who finds two managers is the one who joined and
    // becomes player 2, while a player alone with its own manager is the host.
    if (Count() == 2) {
        TagCastleAndFlags(tags::Player2Castle, kBlue);
    } else {
        TagCastleAndFlags(tags::Player1Castle, kRed);
        if (auto* army = GetComponent<CharacterManagerMultiplayer>()) army->host = true;
    }
    // Just the local player's camera is switched on here. RpcEndBattle relies on this, since it
    // climbs from the main camera to find the local manager.
    if (Object* c = cam.get()) c->SetActive(true);
    // The controls find the local player's army under this name.
    gameObject().SetName("GameManagerMultiplayer");
}

void GameManagerMultiplayer::Start() {
    if (transform().position().x < 0.0f)
        transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    else
        transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // The other player's copy takes whichever castle tag is still free. On the host, player 1's
    // tag is already in use, so the newcomer becomes player 2; on the joining device it is not, so
    // the host's copy becomes player 1. Returning here leaves this copy's interface references
    // empty.
    if (!isLocalPlayer()) {
        if (!Object::FindGameObjectsWithTag(tags::Player1Castle).empty())
            TagCastleAndFlags(tags::Player2Castle, kBlue);
        else
            TagCastleAndFlags(tags::Player1Castle, kRed);
        return;
    }
    leftCastleStrengthText = Object::Find("Left castle strength text");
    rightCastleStrengthText = Object::Find("Right castle strength text");
    leftCastleStrengthBar = Object::Find("Left castle strength bar");
    rightCastleStrengthBar = Object::Find("Right castle strength bar");
    connectionPanel = Object::Find("Connection");
    battleResultPanel = FindEvenHidden("Battle result");  // kept hidden until the end
    battleResultTitle = FindEvenHidden("result title");
    battleResultDuration = TextOf("duration");
    battleResultKilledEnemies = TextOf("killed enemies");
    battleResultKilledAllies = TextOf("killed allies");
    if (Object* p = battleResultPanel.get()) p->SetActive(false);
    // The result screen's button: the scene cannot wire it to a player that the network makes.
    if (Object* b = FindEvenHidden("Back to menu"))
        if (auto* button = b->GetComponent<Button>()) button->onClick.AddListener(&LeaveMatch);
    // The fade-out starts from the panel's own opacity; without a canvas group, alpha keeps its
    // default of 1.
    if (CanvasGroup* g = GroupOf(connectionPanel)) alpha = g->alpha;
    // These are static and outlive a scene reload, so without the reset a second match would begin
    // as already ended.
    battleEnded = false;
    lastResult = {};
    GetCastleStrength();
    // Player 1's sum serves as the full mark for both castles, which holds as long as they start
    // equally strong. With a start of 200, player 2 at 150 gets a bar filled to 0.75.
    player1CastleStrengthStart = player2CastleStrengthStart = player1CastleStrength;
}

// Recomputes both sums from zero on each call. Parts at or below zero lives are skipped, so
// overkill takes nothing from the rest: 40, -5 and 10 give 50.
void GameManagerMultiplayer::GetCastleStrength() {
    player1CastleStrength = player2CastleStrength = 0.0f;
    for (Object* part : Object::FindGameObjectsWithTag(tags::Player2Castle))
        if (auto* c = part->GetComponent<Castle>(); c && c->lives > 0.0f)
            player2CastleStrength += c->lives;
    for (Object* part : Object::FindGameObjectsWithTag(tags::Player1Castle))
        if (auto* c = part->GetComponent<Castle>(); c && c->lives > 0.0f)
            player1CastleStrength += c->lives;
}

void GameManagerMultiplayer::ShowStrength(bool host) {
    // Cuts off the fraction, so 99.8 reads 99, and a castle at 0.6 reads 0 although the match goes
    // on.
    auto whole = [](float v) { return std::to_string(static_cast<long long>(std::trunc(v))); };
    const float fill1 = player1CastleStrength / player1CastleStrengthStart;
    const float fill2 = player2CastleStrength / player2CastleStrengthStart;
    // The viewer's own castle is on the left on both devices, while the colours stay with the
    // players: red for player 1, blue for player 2.
    if (host) {
        SetText(leftCastleStrengthText, whole(player1CastleStrength));
        SetText(rightCastleStrengthText, whole(player2CastleStrength));
        SetBar(rightCastleStrengthBar, fill2, kBlue);
        SetBar(leftCastleStrengthBar, fill1, kRed);
    } else {
        SetText(leftCastleStrengthText, whole(player2CastleStrength));
        SetText(rightCastleStrengthText, whole(player1CastleStrength));
        SetBar(rightCastleStrengthBar, fill1, kRed);
        SetBar(leftCastleStrengthBar, fill2, kBlue);
    }
}

void GameManagerMultiplayer::Update() {
    if (!isLocalPlayer()) return;
    auto* army = GetComponent<CharacterManagerMultiplayer>();
    const bool host = army && army->host;
    if (Count() == 2) {
        if (!battleEnded) battleDuration += Time::deltaTime;
        Object* panel = connectionPanel.get();
        // Entered once, on the first frame with both players: it restarts time, which the waiting
        // branch had stopped, and without that the fade below would get no deltaTime to advance
        // on.
        if (panel && panel->activeSelf() && !fading) {
            Time::timeScale = 1.0f;
            fading = true;
            NetworkManager::ShowOverlay(false);
        }
        // At a fadespeed of 1, alpha falls from 1 to 0 in about a second. The frame after it
        // reaches zero deactivates the panel, which also keeps the block above from starting
        // another fade.
        if (fading && alpha > 0.0f) {
            alpha -= Time::deltaTime * fadespeed;
            if (CanvasGroup* g = GroupOf(connectionPanel)) g->alpha = alpha;
        } else if (alpha <= 0.0f) {
            fading = false;
            if (panel) panel->SetActive(false);
        }
        GetCastleStrength();
        ShowStrength(host);
        // Told until the host's own player has it; once the match has ended, or the host has
        // stopped after it, there is nobody left to tell.
        if (host && !battleEnded && isServer() &&
            (player1CastleStrength <= 0.0f || player2CastleStrength <= 0.0f))
            SendRpc(*this, msg::RpcEndBattle,
                    {player1CastleStrength, player2CastleStrength, battleDuration,
                     army->player1kills, army->player2kills});
    } else {
        Time::timeScale = 0.0f;
    }
    if (battleEnded) {
        // Time has to keep running until the panel is opaque, because this fade advances by
        // deltaTime. Only then is the match frozen and the host stopped.
        if (CanvasGroup* g = GroupOf(battleResultPanel); g && g->alpha < 1.0f) {
            g->alpha += Time::deltaTime * fadespeed;
            return;
        }
        // The test on timeScale makes the shutdown happen once, as later frames find it already at
        // zero.
        if (Time::timeScale != 0.0f) {
            Time::timeScale = 0.0f;
            if (isServer()) NetworkManager::StopHost();
        }
    }
}

void GameManagerMultiplayer::RpcEndBattle(float player1Castle, float player2Castle, float duration,
                                          int32_t player1kills, int32_t player2kills) {
    // The call arrives on the sending player's object, which on the other device is a remote copy
    // without interface references. The root above the active camera is the local player's object,
    // so the result is handed to the manager there.
    Camera* main = Camera::main();
    if (!main) return;
    Transform* root = &main->transform();
    while (root->parent()) root = root->parent();
    if (auto* m = root->gameObject().GetComponent<GameManagerMultiplayer>())
        m->endBattle(player1Castle, player2Castle, duration, player1kills, player2kills);
}

void GameManagerMultiplayer::endBattle(float player1Castle, float player2Castle, float duration,
                                       int32_t player1kills, int32_t player2kills) {
    auto* army = GetComponent<CharacterManagerMultiplayer>();
    const bool isHost = army && army->host;
    // The host may send the result on several frames, so repeats are dropped here once the first
    // has been shown.
    if (battleEnded || !isLocalPlayer()) return;
    Object* panel = battleResultPanel.get();
    // Made transparent before it is activated below, so that Update can fade it in from zero.
    if (CanvasGroup* g = GroupOf(battleResultPanel)) g->alpha = 0.0f;
    Image* image = panel ? panel->GetComponent<Image>() : nullptr;
    Text* title = battleResultTitle ? battleResultTitle->GetComponent<Text>() : nullptr;
    // The viewer's own castle is tested first, so if both fall together, each player reads DEFEAT.
    if ((isHost && player1Castle <= 0.0f) || (!isHost && player2Castle <= 0.0f)) {
        if (image) image->color = {0.9f, 0.2f, 0.2f, 0.95f};
        if (title) title->text = "DEFEAT";
        lastResult.title = "DEFEAT";
    } else if ((isHost && player2Castle <= 0.0f) || (!isHost && player1Castle <= 0.0f)) {
        if (image) image->color = {0.0f, 0.7f, 0.8f, 0.95f};
        if (title) title->text = "VICTORY";
        lastResult.title = "VICTORY";
    }
    // One player's kills are the other's losses. With player1kills 12 and player2kills 7, the host
    // reads 12 enemies and 7 allies, and the other player reads 7 and 12.
    const int32_t enemies = isHost ? player1kills : player2kills;
    const int32_t allies = isHost ? player2kills : player1kills;
    if (Text* t = battleResultKilledEnemies.get()) t->text = std::to_string(enemies);
    if (Text* t = battleResultKilledAllies.get()) t->text = std::to_string(allies);
    if (Text* t = battleResultDuration.get()) t->text = fmt::format("{:.1f}s", duration);
    if (panel) panel->SetActive(true);
    battleEnded = true;
    lastResult.shown = true;
    lastResult.player1Castle = player1Castle;
    lastResult.player2Castle = player2Castle;
    lastResult.duration = duration;
    lastResult.player1kills = player1kills;
    lastResult.player2kills = player2kills;
    Log::Info(fmt::format("Match: {} after {:.1f}s", lastResult.title, duration));
}

void GameManagerMultiplayer::backToMenu() {
    LeaveMatch();
}

// Static, so the result button can call it without a player object. Reloading the scene destroys
// the network manager, whose OnDestroy stops the network layer, so either player leaves the match
// this way.
void GameManagerMultiplayer::LeaveMatch() {
    NetworkManager::ShowOverlay(true);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

}  // namespace sf
