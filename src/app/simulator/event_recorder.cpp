/*
 * Turns what happens in the game into lines of the event log and keeps the totals that the battle
 * reports need. Some events are pushed to it through the game model's observer, the log sink and
 * the tutorial callback; the rest it finds by polling in AfterFrame. BeginBattle resets the
 * per-battle totals, while SceneLoaded drops what belonged to the old scene. The hooks are global,
 * so they are set in the constructor and released in the destructor.
 */
#include "app/simulator/event_recorder.h"

#include "battle/character.h"
#include "formation/game_controller.h"
#include "platform/analytics/analytics.h"
#include "platform/core/world.h"
#include "ui/game_ui.h"
#include "ui/tutorial_controller.h"

namespace sf {

// Copies the program's log lines into the event stream.
class EventRecorder::LogTap : public LogSink {
  public:
    explicit LogTap(EventLog& log) : log_(log) {}
    void Write(LogLevel level, std::string_view text) override {
        // Counting without a file keeps the event count the same as in a run that writes one, and
        // skips building the fields.
        if (!log_.writing()) return log_.CountUnwritten();
        const char* lv = level == LogLevel::Error     ? "error"
                         : level == LogLevel::Warning ? "warning"
                                                      : "info";
        log_.Write("log", {{"level", lv}, {"text", std::string(text)}});
    }

  private:
    EventLog& log_;
};

namespace {
// A null unit gives an empty name and no kind or position. Coordinates are rounded to two
// decimals, 1.237 becoming 1.24.
nlohmann::json UnitFields(bool enemy, Object* unit) {
    nlohmann::json j{{"side", enemy ? "enemy" : "player"}, {"name", unit ? unit->name() : ""}};
    if (unit) {
        if (auto* c = unit->GetComponent<Character>()) j["kind"] = UnitTypeName(c->UnitType);
        const glm::vec3 p = unit->transform().position();
        j["x"] = std::round(double(p.x) * 100.0) / 100.0;
        j["z"] = std::round(double(p.z) * 100.0) / 100.0;
    }
    return j;
}
}  // namespace

EventRecorder::EventRecorder(EventLog& log) : log_(log), logTap_(std::make_shared<LogTap>(log)) {
    GameModel::observer = this;
    Log::AddSink(logTap_);
    // Analytics events sent before this point are not written.
    analyticsSeen_ = Analytics::events.size();
    // The callback holds this, so it must not outlive the recorder; the destructor clears it.
    TutorialController::onStep = [this](const char* step) {
        log_.Write("tutorial", {{"step", step}});
    };
}

EventRecorder::~EventRecorder() {
    // Another observer may have taken the place since, and it is left alone.
    if (GameModel::observer == this) GameModel::observer = nullptr;
    TutorialController::onStep = nullptr;
    Log::RemoveSink(logTap_);
}

// The side serves as the index into the totals, 0 for the player and 1 for the enemy. Skeletons
// are logged but left out of the trained count.
void EventRecorder::TroopAdded(bool enemy, Object* unit) {
    log_.Write("unit_created", UnitFields(enemy, unit));
    if (auto* c = unit ? unit->GetComponent<Character>() : nullptr)
        if (c->UnitType != UnitTypes::Skeleton) ++trained_[enemy][UnitTypeName(c->UnitType)];
}
// Only adds to the total; no line is written for a delivery.
void EventRecorder::GoldDelivered(bool enemy, int32_t amount) {
    delivered_[enemy] += amount;
}
void EventRecorder::TroopDied(bool enemy, Object* unit) {
    log_.Write("unit_died", UnitFields(enemy, unit));
}
void EventRecorder::Order(bool enemy, const char* order) {
    log_.Write("order", {{"side", enemy ? "enemy" : "player"}, {"order", order}});
}

void EventRecorder::AfterFrame() {
    // Several changes within one frame give a single line with the final amount.
    if (GameModel::Gold != lastGold_) {
        lastGold_ = GameModel::Gold;
        log_.Write("gold", {{"gold", lastGold_}});
    }
    // The index carries on from the last frame, so each analytics event is written once.
    for (; analyticsSeen_ < Analytics::events.size(); ++analyticsSeen_)
        log_.Write("analytics", {{"name", Analytics::events[analyticsSeen_]}});
    if (GameUI* ui = GameUI::Instance.get()) {
        const std::pair<const char*, Ref<Object>> panels[] = {{"setup", ui->_gameUI},
                                                              {"battle", ui->_battleUI},
                                                              {"pause", ui->_pauseUI},
                                                              {"victory", ui->_victoryUI},
                                                              {"defeat", ui->_youLostUI}};
        for (const auto& [name, obj] : panels) {
            const bool shown = obj && obj->activeInHierarchy();
            // The insert succeeds only for a panel that was not shown before, which gives one line
            // per opening. Erasing it when hidden lets the next opening be written again.
            if (shown && shownPanels_.insert(name).second) log_.Write("panel", {{"name", name}});
            if (!shown) shownPanels_.erase(name);
        }
    }
    // Looked for once a scene: the castle battle has none.
    if (!controllerSought_) {
        controller_ = World::FindObjectOfType<GameController>();
        controllerSought_ = true;
    }
    // The first result stays until BeginBattle. The live units are counted in that same frame,
    // because the battle runs on afterwards and the numbers may change.
    if (result_.empty())
        if (GameController* gc = controller_.get()) {
            if (gc->_action == &GameController::ActionGameWin) result_ = "victory";
            if (gc->_action == &GameController::ActionGameOver) result_ = "defeat";
            if (!result_.empty()) {
                playerLeft_ = GameModel::LiveCount(GameModel::PlayerTroops);
                enemyLeft_ = GameModel::LiveCount(GameModel::EnemyTroops);
                log_.Write("result", {{"result", result_},
                                      {"player_units_left", playerLeft_},
                                      {"enemy_units_left", enemyLeft_}});
            }
        }
}

// Without this a second battle would start with the first one's result, and its own would never be
// recorded.
void EventRecorder::BeginBattle() {
    result_.clear();
    playerLeft_ = enemyLeft_ = 0;
    delivered_[0] = delivered_[1] = 0;
    trained_[0].clear();
    trained_[1].clear();
}

// Before a result this counts the living units now; afterwards it returns the saved numbers, which
// still hold when a reload has replaced the troops.
size_t EventRecorder::unitsLeftAtResult(bool enemy) const {
    if (result_.empty())
        return GameModel::LiveCount(enemy ? GameModel::EnemyTroops : GameModel::PlayerTroops);
    return enemy ? enemyLeft_ : playerLeft_;
}

void EventRecorder::SceneLoaded(const std::string& name) {
    // Forgetting the panels lets those of the new scene be written even if the same ones were open
    // before. The controller is looked up again on the next frame.
    shownPanels_.clear();
    controller_ = nullptr;
    controllerSought_ = false;
    log_.Write("scene_loaded", {{"name", name}});
}

}  // namespace sf
