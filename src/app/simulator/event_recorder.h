#pragma once
// Turns what happens in a simulated battle into the event stream: units joining and dying,
// orders, gold changes, the tutorial's steps, analytics events, every log line, panels shown,
// the result and scene loads. Polled state (gold, panels, result) is compared once per frame.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/simulator/event_log.h"
#include "model/game_model.h"
#include "platform/core/log.h"

namespace sf {

class EventRecorder : public GameModelObserver {
  public:
    explicit EventRecorder(EventLog& log);
    ~EventRecorder() override;

    void TroopAdded(bool enemy, Object* unit) override;
    void TroopDied(bool enemy, Object* unit) override;
    void Order(bool enemy, const char* order) override;
    void GoldDelivered(bool enemy, int32_t amount) override;

    // After each frame: gold, panels and the battle's result.
    void AfterFrame();
    void SceneLoaded(const std::string& name);
    void BeginBattle();
    // "victory", "defeat" or "" while undecided (since BeginBattle).
    const std::string& result() const { return result_; }
    // Live units of a side in the frame the result was decided (now, while undecided).
    size_t unitsLeftAtResult(bool enemy) const;
    // Since BeginBattle: gold miners brought home, and units trained by kind (summoned
    // skeletons are not trained).
    int64_t goldDelivered(bool enemy) const { return delivered_[enemy]; }
    const std::map<std::string, int>& unitsTrained(bool enemy) const { return trained_[enemy]; }

  private:
    class LogTap;
    EventLog& log_;
    std::shared_ptr<LogTap> logTap_;
    int32_t lastGold_ = -1;
    std::set<std::string> shownPanels_;
    std::string result_;
    size_t playerLeft_ = 0, enemyLeft_ = 0;
    size_t analyticsSeen_ = 0;
    Ref<class GameController> controller_;
    bool controllerSought_ = false;
    int64_t delivered_[2] = {0, 0};
    std::map<std::string, int> trained_[2];
};

}  // namespace sf
