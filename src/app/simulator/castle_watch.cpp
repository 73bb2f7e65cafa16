/*
 * Compares the castle battle's state with what was last written and logs the differences. Begin
 * resets the remembered values, and AfterFrame then checks mission, castles and queue in turn. The
 * mission's outcome is kept here as well, where the runner reads it after the battle.
 */
#include "app/simulator/castle_watch.h"

#include <cmath>

#include "battle/character_manager.h"
#include "battle/manager.h"
#include "model/game_model.h"
#include "model/location_info.h"
#include "platform/core/object.h"

namespace sf {

namespace {
// Two decimals: 12.3456 becomes 12.35.
double Rounded(double v) {
    return std::round(v * 100.0) / 100.0;
}
}  // namespace

void CastleWatch::Begin(const std::string& location) {
    location_ = location;
    missionWritten_ = completed_ = false;
    result_.clear();
    decidedAt_ = -1.0;
    // Set to -1 so that the first measured strength differs and both castles are written at the
    // start. The cleared queue has no such marker: a battle starting with an empty queue writes no
    // line for it.
    strength_[0] = strength_[1] = -1.0f;
    queue_.clear();
}

void CastleWatch::AfterFrame() {
    // The three checks below use the manager without testing it, so this guard has to come first.
    if (!Manager::Instance) return;
    WatchMission();
    WatchCastles();
    WatchQueue();
}

void CastleWatch::WatchMission() {
    Manager* m = Manager::Instance.get();
    if (!missionWritten_) {
        missionWritten_ = true;
        log_.Write("mission", {{"location", location_},
                               {"text", Manager::MissionText(m->destroyCastle, m->killEnemies,
                                                             m->timeSeconds)},
                               {"destroy_castle", m->destroyCastle},
                               {"kill_enemies", m->killEnemies},
                               {"time_seconds", m->timeSeconds}});
    }
    // The first outcome is final: once the result is set, later changes of the flags are ignored.
    if (result_.empty() && (Manager::victory || Manager::gameOver)) {
        // A defeat in the same frame as a victory is a defeat: its return to the map comes first.
        result_ = Manager::gameOver ? "defeat" : "victory";
        decidedAt_ = m->time;
        log_.Write("mission", {{"outcome", result_},
                               {"enemies_killed", Manager::enemiesKilled},
                               {"battle_seconds", Rounded(m->time)}});
    }
    const LocationInfo* here = GameModel::LocationInfo;
    // Asked again each frame after a victory, since the completion may be recorded later than the
    // outcome. The flag limits it to one line per battle.
    if (!completed_ && result_ == "victory" && here && here->IsCompleted()) {
        completed_ = true;
        log_.Write("mission", {{"completed", here->UniquePrefsName()}});
    }
}

void CastleWatch::WatchCastles() {
    const char* tags[2] = {"Player Castle", "Enemy Castle"};
    const Manager* m = Manager::Instance.get();
    const float measured[2] = {m->playerCastleStrength, m->enemyCastleStrength};
    for (int side = 0; side < 2; ++side) {
        const float now = measured[side];
        // An exact comparison is enough, because the stored value is a copy of an earlier
        // measurement and not a computed one.
        if (now == strength_[side]) continue;
        strength_[side] = now;
        size_t parts = 0;
        // The tag search can still return destroyed objects, so only the others add 1.
        for (Object* o : Object::FindGameObjectsWithTag(tags[side])) parts += !o->isDestroyed();
        log_.Write("castle", {{"side", side ? "enemy" : "player"},
                              {"strength", Rounded(now)},
                              {"parts", parts}});
    }
}

void CastleWatch::WatchQueue() {
    CharacterManager* producer = CharacterManager::Instance.get();
    // The whole contents are compared, so a changed order is written just like a changed length.
    if (!producer || producer->buildQueue == queue_) return;
    queue_ = producer->buildQueue;
    log_.Write("build_queue", {{"queue", queue_}});
}

}  // namespace sf
