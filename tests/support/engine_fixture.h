#pragma once
// A clean engine for each test: no objects, time at zero, a fixed seed, the log captured.
// Build a tiny scene in code, step frames, and assert on state and log lines.
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/engine_state.h"
#include "platform/input/input.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"

namespace sf::test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngineState();
        Random::InitState(1);
    }
    void TearDown() override { ResetEngineState(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    void Step(int frames = 1) { World::StepFrames(frames, kFrame); }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
    // Steps until `done` holds (checked after each frame); false if it never did.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    ScopedLogCapture log;
};

}  // namespace sf::test
