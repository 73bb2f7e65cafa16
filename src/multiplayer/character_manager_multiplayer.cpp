/*
 * Runs one player's army in a two-player match: income, deploying, the bomb, unit selection and
 * the kill tallies. The copy on its owner's device reads the pointer and keeps gold and
 * bombProgress for the display. The host acts directly through ServerSpawnUnit and
 * ServerExplosion, while the other player sends commands. For that player the server's copy keeps
 * serverGold and serverBombProgress, advanced by ServerIncome, and checks spawn and bomb requests
 * against them. Results go out as spawned network objects and Rpc calls. Income, bomb charging and
 * pointer input wait until both players are present.
 */
#include "multiplayer/character_manager_multiplayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "multiplayer/character_multiplayer.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "multiplayer/ground_point_text.h"
#include "multiplayer/mobile_multiplayer.h"
#include "multiplayer/net_messaging.h"
#include "multiplayer/sides.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/net/network_layer.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(CharacterManagerMultiplayer);

namespace {
// The comma expression runs the registration during static initialization; the constant itself
// only gives that call a place to run.
const bool registered =
    (RegisterNetworkedClass<CharacterManagerMultiplayer>("CharacterManagerMultiplayer"), true);

constexpr float kGoldWarningSeconds = 2.0f;
constexpr float kWrongSideSeconds = 1.0f;
constexpr float kFirstIncome = 1.0f;
constexpr float kNoMansLand = 2.0f;  // from -2 to 2 belongs to nobody
const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.7f, 0.7f, 0.7f, 1};

void SetPointerCursor(const SpriteRef& picture) {
    Cursor::SetCursor(picture, {0.0f, 0.0f});
}

// The interface text of a number the way the game shows it: no trailing zeros.
std::string NumberText(float v) {
    return fmt::format("{}", v);
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, so a char goes through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Image* ImageOf(const Ref<Object>& o) {
    return o ? o->GetComponent<Image>() : nullptr;
}
}  // namespace

bool CharacterManagerMultiplayer::BothPlayersPresent() {
    return GameManagerMultiplayer::Count() == 2;
}

// The sign of the manager's own x decides its half. An army at x = -30 may deploy at -5 but not at
// -1, which is no man's land, nor at 5. The owner's tap and the server's CmdSpawnUnit both ask
// this, so the two agree on the border.
bool CharacterManagerMultiplayer::OnOwnSide(const glm::vec3& p) const {
    if (!ownHalfOnly) return true;
    const float x = transform().position().x;
    return (x < 0.0f && p.x < -kNoMansLand) || (x > 0.0f && p.x > kNoMansLand);
}

// Gives the number of the warning to show, or 0 for none: 2 for an army on the left that tapped
// too far right, 1 for the mirrored case. An army at x = -30 that taps at 1 gets 2, and
// deployWrongSideWarning then shows deployWarning2.
int32_t CharacterManagerMultiplayer::WrongSideHalf(const glm::vec3& p) const {
    if (!ownHalfOnly) return 0;
    const float x = transform().position().x;
    if (x < 0.0f && p.x > -kNoMansLand) return 2;
    if (x > 0.0f && p.x < kNoMansLand) return 1;
    return 0;
}

void CharacterManagerMultiplayer::Start() {
    killList = Object::Find("Kills list");
    // Taken on every copy, before the early return, so the server's account of this army starts
    // from the same gold as the owner's.
    serverGold = gold;
    if (!isLocalPlayer()) return;
    selectButton = Object::Find("Character selection button");
    target = Object::Find("target");
    if (Object* t = target.get()) t->SetActive(false);
    SetPointerCursor(cursorTexture);
    characterList = Object::Find("Character buttons");
    addCharacterButtons();
    goldWarning = Object::Find("gold warning");
    if (Object* w = goldWarning.get()) w->SetActive(false);
    // ServerIncome follows the same rhythm by hand, the first payment after kFirstIncome and later
    // ones every addGoldTime, so a change here has to be made there too.
    InvokeRepeating(&CharacterManagerMultiplayer::AddGold, kFirstIncome, addGoldTime);
    bombLoadingBar = Object::Find("Loading bar");
    bombButton = Object::Find("Bomb button");
    bombRange = Object::Find("Bomb range");
    if (Object* b = bombRange.get()) b->SetActive(false);
    isPlacingBomb = false;
    if (Object* g = Object::Find("Gold bar")) goldBar = g->GetComponent<Image>();
    if (Object* g = Object::Find("Gold text")) goldText = g->GetComponent<Text>();
    deployWarning1 = Object::Find("Unit deploy warning 1");
    deployWarning2 = Object::Find("Unit deploy warning 2");
    for (auto* w : {deployWarning1.get(), deployWarning2.get()})
        if (w) w->SetActive(false);
    // The click handlers hold a Ref instead of a bare this, and test it on each click, so a click
    // does nothing once the manager is gone.
    Ref<CharacterManagerMultiplayer> self(this);
    if (Object* b = bombButton.get())
        if (auto* button = b->GetComponent<Button>())
            button->onClick.AddListener([self] {
                if (auto* m = self.get(); m && m->isLocalPlayer()) m->isPlacingBomb = true;
            });
    if (Object* b = selectButton.get())
        if (auto* button = b->GetComponent<Button>())
            button->onClick.AddListener([self] {
                if (auto* m = self.get()) m->selectCharacters();
            });
}

void CharacterManagerMultiplayer::addCharacterButtons() {
    Object* bar = characterList.get();
    Object* proto = button.get();
    if (!bar || !proto) return;
    Ref<CharacterManagerMultiplayer> self(this);
    for (size_t i = 0; i < troops.size(); ++i) {
        Object* b = Instantiate(proto);
        b->SetParent(bar, false);
        // Side by side along the bar (the bar lays out nothing by itself).
        if (auto* rt = b->GetComponent<RectTransform>()) {
            glm::vec2 at = rt->anchoredPosition();
            // The step is the button's width plus a gap of 12: with a width of 100 the third
            // button stands 224 to the right of the template's place.
            at.x += static_cast<float>(i) * (rt->sizeDelta().x + 12.0f);
            rt->SetAnchoredPosition(at);
        }
        if (auto* outline = b->GetComponent<Outline>()) {
            outline->effectColor = buttonHighlight;
            outline->SetEnabled(i == 0 && highlightSelectedButton);
        }
        if (auto* image = b->GetComponent<Image>()) image->sprite = troops[i].buttonImage;
        // The name is the troop's index and is parsed back just below, so it has to stay a plain
        // number; std::stoi throws on other text.
        b->SetName(std::to_string(i));
        auto* widget = b->GetComponent<Button>();
        if (widget) {
            const int32_t unit = std::stoi(b->name());
            widget->onClick.AddListener([self, unit] {
                if (auto* m = self.get()) m->selectUnit(unit);
            });
        }
        const CharacterMultiplayer* stats = nullptr;
        // Damage and lives are read from the troop's template, inactive children included, so the
        // label follows the template's values. A troop without a template shows 0 for both.
        if (Object* unit = troops[i].deployableTroops.get())
            stats = unit->GetComponentInChildren<CharacterMultiplayer>(true);
        if (auto* label = b->GetComponentInChildren<Text>(true))
            label->text = fmt::format("Price: {}\n Damage: {}\n Lives: {}", troops[i].troopCosts,
                                      NumberText(stats ? stats->damage : 0.0f),
                                      NumberText(stats ? stats->lives : 0.0f));
        // Update tints the button through this, and selectUnit clears its outline.
        troops[i].button = widget;
    }
}

void CharacterManagerMultiplayer::Update() {
    // Only the remote player's army needs the second account. The host's own copy is local, spends
    // gold and never goes through the checked commands.
    if (isServer() && !isLocalPlayer()) ServerIncome();
    if (!isLocalPlayer() || !BothPlayersPresent()) return;
    BombCharge();
    HandlePointer();
    if (Object* b = bombRange.get(); b && isPlacingBomb) {
        // Aim follows the pointer (the hit of this frame's ray, taken in HandlePointer).
    }
    // A selection rectangle starts only in selection mode and not while a bomb is being placed.
    // With touch controls present, selectionModeMove must be off as well.
    if (Input::GetMouseButtonDown(0) && selectionMode && !isPlacingBomb &&
        (!Object::Find("Mobile multiplayer") || !MobileMultiplayer::selectionModeMove)) {
        mouseDownPos = glm::vec2(Input::mousePosition());
        visible = isDown = true;
    }
    if (isDown) {
        mouseLastPos = glm::vec2(Input::mousePosition());
        if (Input::GetMouseButtonUp(0)) visible = isDown = false;
    }
    // Rebuilt each frame, because units are spawned and die during the match. OnGUI and
    // selectCharacters work on this list.
    allies.clear();
    for (Object* o : Allies()) allies.push_back(o);
    if (Input::GetKey("x"))
        for (auto& a : allies)
            if (Object* o = a.get())
                if (auto* c = o->GetComponentInChildren<CharacterMultiplayer>())
                    c->selected = false;
    if (Input::GetKeyDown("space")) selectCharacters();
    // A maxGold of 0 would divide by zero, so the bar stays empty then.
    if (Image* bar = goldBar.get()) bar->fillAmount = maxGold > 0.0f ? gold / maxGold : 0.0f;
    if (Text* t = goldText.get()) t->text = NumberText(gold);
    for (auto& t : troops)
        if (Button* b = t.button.get())
            if (auto* image = b->GetComponent<Image>())
                image->color = gold >= static_cast<float>(t.troopCosts) ? kWhite : kGrey;
}

// charged is taken before the step, so the frame that fills the bar still counts as uncharged:
// 0.99 plus 0.02 gives 1.01, drawn red with the button off. The next frame sets the value to
// exactly 1, turns the bar cyan and enables the button.
void CharacterManagerMultiplayer::BombCharge() {
    const bool charged = bombProgress >= 1.0f;
    if (!charged)
        bombProgress += Time::deltaTime * bombLoadingSpeed;
    else
        bombProgress = 1.0f;
    if (Image* bar = ImageOf(bombLoadingBar)) {
        bar->color = charged ? Color{0, 1, 1, 1} : Color{1, 0, 0, 1};
        bar->fillAmount = bombProgress;
    }
    if (Object* b = bombButton.get())
        if (auto* button = b->GetComponent<Button>()) button->interactable = charged;
}

// Handles a click in one pass: a deployment if every condition holds, otherwise a warning, a bomb,
// or the end of bomb placing. Without a main camera there is no ray, and nothing happens.
void CharacterManagerMultiplayer::HandlePointer() {
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    const bool hitSomething = Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit);
    const bool overUi = EventSystem::IsPointerOverGameObject();
    const Object* hitObject = hitSomething && hit.collider ? &hit.collider->gameObject() : nullptr;
    const glm::vec3 p = hit.point;
    if (hitObject && Input::GetMouseButtonDown(0)) {
        // The index is checked before it is used on troops; without a valid selection the price is
        // 0 and the deploy branch cannot run.
        const bool valid = selectedUnit >= 0 && selectedUnit < static_cast<int32_t>(troops.size());
        const float price = valid ? static_cast<float>(troops[selectedUnit].troopCosts) : 0.0f;
        if (valid && gold < price && !overUi) StartCoroutine(GoldWarning());
        // A deploy tap and a bomb exclude each other through isPlacingBomb, so one click never
        // does both.
        const bool deployTap = hitObject->CompareTag(tags::BattleGround) && !selectionMode &&
                               !isPlacingBomb && !overUi;
        const bool deployAllowed =
            !Object::Find("Mobile multiplayer") || MobileMultiplayer::deployMode;
        if (valid && deployTap && gold >= price && deployAllowed && OnOwnSide(p)) {
            // The host is the server and spawns at once. When SendCommand returns false the body
            // does not run here, and the frame of the tap is queued so that RpcAddTags can log how
            // long the unit took to come back.
            if (host)
                ServerSpawnUnit(selectedUnit, p, true);
            else if (!SendCommand(*this, msg::CmdSpawnUnit, {p, selectedUnit}))
                deployTapFrames_.push_back(Time::frameCount);
            // The owner's copy pays at once, without waiting for an answer; for a client,
            // CmdSpawnUnit charges serverGold separately.
            gold -= price;
        } else {
            // The side warning appears only when the place is the one thing wrong, so a player
            // short of gold sees just the gold warning.
            if (valid && deployTap && gold >= price && deployAllowed)
                if (int32_t half = WrongSideHalf(p)) StartCoroutine(deployWrongSideWarning(half));
            if (isPlacingBomb && !overUi) {
                if (host)
                    ServerExplosion(p, tags::Player2Unit);
                else
                    SendCommand(*this, msg::CmdSpawnExplosion, {p});
                // An empty charge makes BombCharge fill the bar from the start again.
                bombProgress = 0.0f;
                isPlacingBomb = false;
                if (Object* b = bombRange.get()) b->SetActive(false);
            } else if (hitObject->CompareTag(tags::BattleGround) && isPlacingBomb && overUi) {
                // A click on the interface above the battle ground gives up the placing and keeps
                // the charge.
                isPlacingBomb = false;
                if (Object* b = bombRange.get()) b->SetActive(false);
            }
        }
    }
    // isPlacingBomb is read again after the click was handled, so a range light hidden above is
    // not switched back on in the same frame.
    if (hitObject && isPlacingBomb && !overUi)
        if (Object* b = bombRange.get()) {
            b->transform().SetPosition({p.x, 75.0f, p.z});
            if (auto* light = b->GetComponent<Light>()) light->spotAngle = BombRange;
            b->SetActive(true);
        }
}

void CharacterManagerMultiplayer::OnGUI() {
    if (!visible) return;
    const float h = static_cast<float>(Screen::height);
    // Mouse positions count up from the bottom of the screen and the rectangle counts down from
    // the top. On a screen 1000 high, a drag between y = 200 and y = 700 gives a top of 300 and a
    // height of 500.
    const Rect r{
        std::min(mouseDownPos.x, mouseLastPos.x), h - std::max(mouseDownPos.y, mouseLastPos.y),
        std::abs(mouseDownPos.x - mouseLastPos.x), std::abs(mouseDownPos.y - mouseLastPos.y)};
    GUI::Box(r, {}, rectangleStyle);
    Camera* cam = Camera::main();
    if (!cam) return;
    // This only ever selects. A unit the rectangle has touched stays selected when the rectangle
    // shrinks away from it, until the x key or leaving selection mode clears it.
    for (auto& a : allies)
        if (Object* o = a.get()) {
            const glm::vec3 s = cam->WorldToScreenPoint(o->transform().position());
            if (r.Contains({s.x, h - s.y}))
                if (auto* c = o->GetComponentInChildren<CharacterMultiplayer>()) c->selected = true;
        }
}

// The host's units carry the player 1 tag and the other player's the player 2 tag, as
// ServerSpawnUnit hands them out.
std::vector<Object*> CharacterManagerMultiplayer::Allies() const {
    return Object::FindGameObjectsWithTag(host ? tags::Player1Unit : tags::Player2Unit);
}

void CharacterManagerMultiplayer::selectUnit(int32_t unit) {
    if (highlightSelectedButton) {
        for (auto& t : troops)
            if (Button* b = t.button.get())
                if (auto* outline = b->GetComponent<Outline>()) outline->SetEnabled(false);
        // The outline goes to the event system's selected object, not to the button of unit, so
        // this relies on being called from a click on that button.
        if (Object* pressed = EventSystem::currentSelectedGameObject())
            if (auto* outline = pressed->GetComponent<Outline>()) outline->SetEnabled(true);
    }
    selectedUnit = unit;
}

void CharacterManagerMultiplayer::selectCharacters() {
    // The flag is flipped first; the code below then enters or leaves the mode by its new value.
    selectionMode = !selectionMode;
    Image* image = ImageOf(selectButton);
    Object* touch = Object::Find("Mobile multiplayer");
    if (selectionMode) {
        if (image) image->color = {1, 0, 0, 1};
        SetPointerCursor(cursorTexture1);
        if (touch) {
            // Deploy mode ends when selection starts, so with touch controls a tap does not mean
            // both.
            if (MobileMultiplayer::deployMode)
                if (auto* m = touch->GetComponent<MobileMultiplayer>()) m->toggleDeployMode();
            MobileMultiplayer::camEnabled = false;
        }
        return;
    }
    if (image) image->color = kWhite;
    SetPointerCursor(cursorTexture);
    // Leaving the mode drops the whole selection, so entering it again starts with no unit marked.
    for (auto& a : allies)
        if (Object* o = a.get())
            if (auto* c = o->GetComponentInChildren<CharacterMultiplayer>()) c->selected = false;
    if (Object* t = target.get()) t->SetActive(false);
    if (touch) MobileMultiplayer::camEnabled = true;
}

void CharacterManagerMultiplayer::placeBomb() {
    if (isLocalPlayer()) isPlacingBomb = true;
}

void CharacterManagerMultiplayer::AddGold() {
    if (!isLocalPlayer() || !BothPlayersPresent()) return;
    // The sum is capped, so 95 gold plus 10 with a maximum of 100 gives 100.
    if (gold < maxGold) gold = std::min(gold + static_cast<float>(addGold), maxGold);
}

// The server's copy of a client's army earns and charges the same way the client's own copy
// does, so what the client may buy is decided here and not on the client's word.
void CharacterManagerMultiplayer::ServerIncome() {
    if (!BothPlayersPresent()) return;
    const float dt = Time::deltaTime;
    // The bomb charges at the same speed as the owner's bar, and CmdSpawnExplosion looks at this
    // value alone.
    if (serverBombProgress < 1.0f)
        serverBombProgress = std::min(1.0f, serverBombProgress + dt * bombLoadingSpeed);
    serverIncomeClock_ += dt;
    const float due = incomeTicks_ == 0 ? kFirstIncome : addGoldTime;
    // The small tolerance keeps rounding in the summed frame times from delaying a payment by a
    // frame: 0.99995 counts as 1.
    if (serverIncomeClock_ + 1e-4f < due) return;
    // Only the due time is taken off, so the rest carries over: with 1 second due, a clock at 1.02
    // goes on from 0.02. Setting it to 0 would make income depend on the frame rate. At most one
    // payment is made per call, and a long frame is caught up in the next ones.
    serverIncomeClock_ -= due;
    ++incomeTicks_;
    if (serverGold < maxGold)
        serverGold = std::min(serverGold + static_cast<float>(addGold), maxGold);
}

Routine CharacterManagerMultiplayer::GoldWarning() {
    Object* w = goldWarning.get();
    // A label that is already up ends the routine, so repeated taps do not start overlapping
    // timers.
    if (!w || w->activeSelf()) co_return;
    w->SetActive(true);
    co_await Wait(kGoldWarningSeconds);
    // The object is fetched again because it may have been destroyed during the wait.
    if (Object* again = goldWarning.get()) again->SetActive(false);
}

Routine CharacterManagerMultiplayer::deployWrongSideWarning(int32_t half) {
    Ref<Object> w = half == 2 ? deployWarning2 : half == 1 ? deployWarning1 : Ref<Object>();
    if (!w) co_return;
    w->SetActive(true);
    co_await Wait(kWrongSideSeconds);
    if (Object* again = w.get()) again->SetActive(false);
}

// tag is the dead unit's own tag. The host can send the Rpc itself, while the other player goes
// through CmdEnemyUnitKilled, which sends the same Rpc from the server.
void CharacterManagerMultiplayer::enemyUnitKilled(const std::string& tag,
                                                  const std::string& unitType) {
    if (host)
        SendRpc(*this, msg::RpcEnemyUnitKilled, {tag, unitType});
    else
        SendCommand(*this, msg::CmdEnemyUnitKilled, {tag, unitType});
}

void CharacterManagerMultiplayer::enemyKilled(const std::string& unitType) {
    Object* proto = killLabel.get();
    Object* list = killList.get();
    if (!proto || !list) return;
    Object* label = Instantiate(proto);
    label->SetParent(list, false);
    // Newest at the bottom of the list.
    if (auto* rt = label->GetComponent<RectTransform>()) {
        glm::vec2 at = rt->anchoredPosition();
        // The new label is already a child of the list, hence the minus one: the first stays at
        // the template's height, and the third, with a label height of 20, goes 40 lower.
        at.y -= static_cast<float>(list->transform().childCount() - 1) * rt->sizeDelta().y;
        rt->SetAnchoredPosition(at);
    }
    if (auto* t = label->GetComponentInChildren<Text>(true))
        t->text = "ENEMY " + Upper(unitType) + " KILLED";
}

// ---- Server bodies ---------------------------------------------------------------------

void CharacterManagerMultiplayer::ServerSpawnUnit(int32_t unit, const glm::vec3& position,
                                                  bool forHost) {
    // The index is used unchecked, so callers must have tested it, as HandlePointer and
    // CmdSpawnUnit do.
    Object* proto = troops[static_cast<size_t>(unit)].deployableTroops.get();
    if (!proto) return;
    Object* o = Instantiate(proto, position, proto->transform().localRotation());
    NetworkIdentity* owner = identity();
    // The unit is given to the connection that owns this army, or to nobody when the manager has
    // no identity.
    NetworkLayer::Get().Spawn(o, owner ? owner->ownerConnection() : kNoOwner);
    // The spawned unit gets its side from this Rpc: its own tag, the unit and castle tags it
    // attacks, and the color of its health bar, red for player 1 and blue for player 2.
    if (forHost)
        SendRpc(
            *this, msg::RpcAddTags,
            {o->GetComponent<NetworkIdentity>() ? o->GetComponent<NetworkIdentity>()->netId() : 0u,
             std::string(tags::Player1Unit), std::string(tags::Player2Unit),
             std::string(tags::Player2Castle), Color{1, 0, 0, 1}});
    else
        SendRpc(
            *this, msg::RpcAddTags,
            {o->GetComponent<NetworkIdentity>() ? o->GetComponent<NetworkIdentity>()->netId() : 0u,
             std::string(tags::Player2Unit), std::string(tags::Player1Unit),
             std::string(tags::Player1Castle), Color{0, 0, 1, 1}});
    if (Object* fx = newUnitEffect.get())
        NetworkLayer::Get().Spawn(Instantiate(fx, position, glm::quat(1, 0, 0, 0)));
    Log::Info(fmt::format("Match: {} deployed {} at {}", forHost ? "player 1" : "player 2",
                          proto->name(), GroundPointText(position)));
}

void CharacterManagerMultiplayer::ServerExplosion(const glm::vec3& position, const char* victims) {
    if (Object* fx = bombExplosion.get())
        NetworkLayer::Get().Spawn(Instantiate(fx, position, glm::quat(1, 0, 0, 0)));
    // BombRange is a diameter: with 30, units up to 15 away are hit. Only units with the victims'
    // tag are looked at, so a bomb does not hurt its owner's army, and a hit takes all lives
    // whatever the unit had left.
    for (Object* o : Object::FindGameObjectsWithTag(victims))
        if (glm::distance(o->transform().position(), position) <= BombRange * 0.5f)
            if (auto* c = o->GetComponentInChildren<CharacterMultiplayer>()) c->lives = 0.0f;
    Log::Info(fmt::format("Match: a bomb fell at {}", GroundPointText(position)));
}

// What a client asks is checked against the server's own account of that client's army.
void CharacterManagerMultiplayer::CmdSpawnUnit(const glm::vec3& position, int32_t unit) {
    // The index comes from the other device, so it is tested before troops is read with it.
    if (unit < 0 || unit >= static_cast<int32_t>(troops.size())) {
        Log::Warning(fmt::format("Match: refused a unit: there is no troop {}", unit));
        return;
    }
    if (!OnOwnSide(position)) {
        Log::Warning("Match: refused a unit: not on the player's own half");
        return;
    }
    const float price = static_cast<float>(troops[static_cast<size_t>(unit)].troopCosts);
    if (serverGold < price) {
        Log::Warning(
            fmt::format("Match: refused a unit: {} gold is not enough for {}", serverGold, price));
        return;
    }
    // Charged only after every check has passed, so a refused request costs nothing in this
    // account. The host never sends this command, hence false for forHost.
    serverGold -= price;
    ServerSpawnUnit(unit, position, false);
}

void CharacterManagerMultiplayer::CmdEnemyUnitKilled(const std::string& tag,
                                                     const std::string& unitType) {
    SendRpc(*this, msg::RpcEnemyUnitKilled, {tag, unitType});
}

void CharacterManagerMultiplayer::CmdSpawnExplosion(const glm::vec3& position) {
    // The charge is the server's own count, so the client's bar does not decide whether the bomb
    // falls.
    if (serverBombProgress < 1.0f) {
        Log::Warning("Match: refused a bomb: it is not charged");
        return;
    }
    serverBombProgress = 0.0f;
    ServerExplosion(position, tags::Player1Unit);
}

// ---- RPC bodies ----------------------------------------------------------------------------

void CharacterManagerMultiplayer::RpcAddTags(Object* newTroop, const std::string& tag,
                                             const std::string& attackTag,
                                             const std::string& attackCastleTag,
                                             const Color& color) {
    Object* o = newTroop;
    if (!o) return;
    // Only the client that tapped has entries here. The oldest tap is matched with the first unit
    // that comes back.
    if (!deployTapFrames_.empty() && isLocalPlayer() && !host) {
        Log::Info(fmt::format("Match: a deployed unit came back {} frames after its tap",
                              Time::frameCount - deployTapFrames_.front()));
        deployTapFrames_.pop_front();
    }
    o->SetTag(tag);
    // The search includes inactive children, so a unit whose character part is switched off still
    // gets its targets.
    auto* unit = o->GetComponentInChildren<CharacterMultiplayer>(true);
    if (!unit) return;
    unit->attackTag = attackTag;
    unit->attackCastleTag = attackCastleTag;
    if (Object* fill = unit->healthBarFill.get())
        if (auto* image = fill->GetComponent<Image>()) image->color = color;
}

void CharacterManagerMultiplayer::RpcEnemyUnitKilled(const std::string& tag,
                                                     const std::string& unitType) {
    // Every device counts the kill for the other side, but only the player whose enemy died gets a
    // line in the list: a fallen player 1 unit raises player2kills and is listed on the client
    // alone.
    if (tag == tags::Player1Unit) {
        if (!host) enemyKilled(unitType);
        ++player2kills;
    } else if (tag == tags::Player2Unit) {
        if (host) enemyKilled(unitType);
        ++player1kills;
    }
}

}  // namespace sf
