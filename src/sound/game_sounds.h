/*
 * Holds references to the players and pools, which Describe exposes under their field names, and
 * offers one call per sound. Callers can reach the board through Instance once Start has run.
 */
#pragma once
// The battle's sound board: one operation per game sound, over single players and pools.
#include "sound/sounds_group.h"

namespace sf {

class GameSounds : public Component {
    SF_COMPONENT(GameSounds)
  public:
    // Empty until Start runs, so callers should test it. A second GameSounds that starts later
    // takes its place.
    static inline Ref<GameSounds> Instance;

    Ref<AudioSource> _buttonSound;
    Ref<AudioSource> _robotReadySound;
    Ref<SoundsGroup> _soldierReadySound;
    Ref<AudioSource> _goblinReadySound;
    Ref<AudioSource> _wizardReadySound;
    Ref<SoundsGroup> _winSounds;
    Ref<SoundsGroup> _swordSounds;
    Ref<SoundsGroup> _splatSounds;
    Ref<SoundsGroup> _battleStartSound;

    void Start() override { Instance = this; }

    void PlayButtonSound();
    // Battle start and soldier sounds take a pitch, while sword and splat sounds take a place in
    // the world.
    void BattleStartSound(float pitch);
    void PlaySoldierReadySound(float pitch);
    void PlayRobotReadySound();
    void PlayGoblinReadySound();
    void PlayWizardReadySound();
    void PlayVictorySound();
    void PlaySwordSounds(const glm::vec3& soundPos);
    void PlaySplatSounds(const glm::vec3& soundPos);

    template <class R>
    void Describe(R& r) {
        r("_buttonSound", _buttonSound);
        r("_robotReadySound", _robotReadySound);
        r("_soldierReadySound", _soldierReadySound);
        r("_goblinReadySound", _goblinReadySound);
        r("_wizardReadySound", _wizardReadySound);
        r("_winSounds", _winSounds);
        r("_swordSounds", _swordSounds);
        r("_splatSounds", _splatSounds);
        r("_battleStartSound", _battleStartSound);
        // Only the operations without arguments are registered by name; those with a pitch or
        // position are called from code.
        r.Method("PlayButtonSound", &GameSounds::PlayButtonSound);
        r.Method("PlayRobotReadySound", &GameSounds::PlayRobotReadySound);
        r.Method("PlayGoblinReadySound", &GameSounds::PlayGoblinReadySound);
        r.Method("PlayWizardReadySound", &GameSounds::PlayWizardReadySound);
        r.Method("PlayVictorySound", &GameSounds::PlayVictorySound);
    }
};

}  // namespace sf
