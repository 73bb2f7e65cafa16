/*
 * Gives each audio test its own folder of sounds and puts the clip cache, master volume and
 * backend back to known values around it. The engine is set up first, then the assets path is
 * pointed at the folder. WriteSound then puts files where AudioClip::Load looks for them.
 */
#pragma once
// A clean engine plus a private assets folder for sound files, with the audio state reset.
#include <unistd.h>
#include <filesystem>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "support/engine_fixture.h"
#include "wav_bytes.h"

namespace sf::test {

class AudioTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("sf-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // WriteFile opens a stream and makes no folders, so this one must exist first.
        std::filesystem::create_directories(dir_ / "Sounds");
        Application::SetAssetsPath(dir_.string());
        // Tests reuse paths such as Sounds/Sword1 with other bytes, so a clip kept from an earlier
        // test would have the wrong length.
        AudioClip::ClearCache();
        AudioListener::volume = 1.0f;
        SetAudioBackend(nullptr);
    }
    void TearDown() override {
        SetAudioBackend(nullptr);
        EngineTest::TearDown();
        AudioClip::ClearCache();
        Application::SetAssetsPath("");
        std::filesystem::remove_all(dir_);
    }
    // Writes assets/<path>.wav.
    void WriteSound(const std::string& path, const std::vector<uint8_t>& bytes) {
        WriteFile(AudioClip::FilePath(path), bytes);
    }
    std::filesystem::path dir_;
};

}  // namespace sf::test
