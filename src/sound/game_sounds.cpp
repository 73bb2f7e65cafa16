/*
 * Forwards each game sound to its player: a single AudioSource is started again, a SoundsGroup
 * picks a random clip for its idle players. A reference left unset makes the call do nothing.
 */
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(GameSounds);

namespace {
// A single player simply starts again from the top.
void Restart(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->Play();
}
}  // namespace

void GameSounds::PlayButtonSound() {
    Restart(_buttonSound);
}
void GameSounds::PlayRobotReadySound() {
    Restart(_robotReadySound);
}
void GameSounds::PlayGoblinReadySound() {
    Restart(_goblinReadySound);
}
void GameSounds::PlayWizardReadySound() {
    Restart(_wizardReadySound);
}

// The pitch goes to the pool's players that this call starts; busy ones keep theirs.
void GameSounds::BattleStartSound(float pitch) {
    if (auto* g = _battleStartSound.get()) g->PlayRandomSound(pitch);
}
void GameSounds::PlaySoldierReadySound(float pitch) {
    if (auto* g = _soldierReadySound.get()) g->PlayRandomSound(pitch);
}
void GameSounds::PlayVictorySound() {
    if (auto* g = _winSounds.get()) g->PlayRandomSound();
}
// Idle players of the pool are moved to `p`.
void GameSounds::PlaySwordSounds(const glm::vec3& p) {
    if (auto* g = _swordSounds.get()) g->PlayRandomSound(p);
}
void GameSounds::PlaySplatSounds(const glm::vec3& p) {
    if (auto* g = _splatSounds.get()) g->PlayRandomSound(p);
}

}  // namespace sf
