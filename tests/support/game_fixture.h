#pragma once
// A clean engine and a clean game for each test: the game's process-wide state (model, unit
// and campaign tables, battle flags, service counters) as a fresh process has it.
#include "app/game_state.h"
#include "support/engine_fixture.h"

namespace sf::test {

class GameTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetGameState();
    }
    void TearDown() override {
        EngineTest::TearDown();  // objects go first: their OnDestroy may still read the model
        ResetGameState();
    }
};

}  // namespace sf::test
