// Sound players: how long a sound is heard, one-shots, pausing, and what a backend is told.
#include <functional>
#include <map>

#include "audio_test_fixture.h"
#include "platform/audio/audio_source.h"

namespace sf {
namespace {

// Keeps what the engine told it, voice by voice.
class RecordingBackend : public AudioBackend {
  public:
    // Plays, stops, pauses and resumes in order. Update, volume and listener calls only overwrite
    // the fields below, so a test can compare this list whole.
    std::vector<std::string> calls;
    std::map<VoiceId, VoiceState> live;
    // Starts at a value the tests do not set, so a later match shows that SetMasterVolume was
    // called.
    float master = -1.0f;
    glm::vec3 listener{0.0f};
    void Play(VoiceId v, const VoiceState& s) override {
        calls.push_back("play " + s.clip->name());
        live[v] = s;
    }
    void Stop(VoiceId v) override {
        // Stop brings only an id, so the clip's name comes from the state kept for that voice and
        // must be read before the erase.
        calls.push_back("stop " + live[v].clip->name());
        live.erase(v);
    }
    void Update(VoiceId v, const VoiceState& s) override { live[v] = s; }
    void Pause(VoiceId) override { calls.push_back("pause"); }
    void Resume(VoiceId) override { calls.push_back("resume"); }
    void SetMasterVolume(float v) override { master = v; }
    void SetListener(const glm::vec3& p, const glm::quat&) override { listener = p; }
};

// Runs a callback in its Update, to start sounds from inside a frame.
class Driver : public Component {
    SF_COMPONENT(Driver)
  public:
    std::function<void()> onUpdate;
    void Update() override {
        // An empty std::function throws when called, so a Driver without a callback has to skip
        // it.
        if (onUpdate) onUpdate();
    }
};
SF_REGISTER(Driver);

class AudioSourceTest : public test::AudioTest {
  protected:
    AudioSource* MakeSource(float length, bool playOnAwake = false) {
        Object* o = Object::Create("Player");
        auto* s = o->AddComponent<AudioSource>();
        // Set after AddComponent has run, so a test that wants playOnAwake to act switches the
        // object off and on again.
        s->playOnAwake = playOnAwake;
        s->clip = AudioClip::Create("clip", length);
        return s;
    }
    // Frames until the source falls silent, or -1 within the limit.
    int FramesHeard(AudioSource* s, int limit = 600) {
        // The check comes before the step, so a silent source gives 0 and the result is the number
        // of frames stepped while it was heard. The default limit of 600 is ten seconds at 60
        // frames a second.
        for (int i = 0; i < limit; ++i) {
            if (!s->isPlaying()) return i;
            Step();
        }
        return -1;
    }
};

TEST_F(AudioSourceTest, HeardForLengthOverPitchInRealTime) {
    struct Case {
        float length, pitch, timeScale;
        int frames;  // at 60 frames a second; -1 for "until stopped"
    };
    // Except at pitch 0, frames are length / |pitch| * 60: 0.5 / 2 gives 0.25 s or 15 frames, and
    // 0.5 / 0.5 gives 60. The time scale takes no part.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, 30}, {0.5f, 2.0f, 1.0f, 15},
        {0.5f, 0.5f, 1.0f, 60}, {0.5f, -1.0f, 1.0f, 30},  // backwards from the end
        {0.5f, 1.0f, 0.0f, 30},                           // a paused game still sounds
        {0.5f, 1.0f, 3.0f, 30},                           // and a fast one does not hurry it
        {0.5f, 0.0f, 1.0f, -1},                           // held, never ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
        Time::timeScale = c.timeScale;
        AudioSource* s = MakeSource(c.length);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_EQ(FramesHeard(s), c.frames);
        World::Destroy(&s->gameObject());
        Step();
    }
}

TEST_F(AudioSourceTest, StartedInsideAFrameCountsFromTheNextFrame) {
    AudioSource* s = MakeSource(0.5f);
    auto* d = s->gameObject().AddComponent<Driver>();
    d->onUpdate = [&] {
        // Step(3) ends with the frame that calls Play, so time is still 0 afterwards and all 30
        // frames of the half second remain.
        if (Time::frameCount == 3) s->Play();
    };
    Step(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(FramesHeard(s), 30);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndPlayRestarts) {
    AudioSource* s = MakeSource(0.5f);
    s->loop = true;
    s->Play();
    // 45 frames are 0.75 s; less one length of 0.5 s, that leaves the 0.25 checked below.
    Step(45);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-4f);  // wrapped once
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOnTheClipAndStopEndsThemAll) {
    AudioSource* s = MakeSource(0.25f);
    AudioClipRef longShot = AudioClip::Create("long", 1.0f);
    s->PlayOneShot(longShot, 0.5f);
    s->Play();  // does not cut the one-shot
    // 20 frames outlast the clip's 15 but not the one-shot's 60, so 40 remain. isPlaying covers
    // both sounds, while time follows the clip alone.
    Step(20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);  // the clip ended; the one-shot carries on
    EXPECT_EQ(FramesHeard(s), 40);

    s->PlayOneShot(longShot);
    s->Play();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PausedSoundHoldsItsPlaceUntilUnpaused) {
    AudioSource* s = MakeSource(0.5f);
    s->Play();
    // 12 of the 30 frames are heard, which is 0.2 s, so 18 remain after the pause however long it
    // lasts.
    Step(12);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Step(100);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->UnPause();
    EXPECT_EQ(FramesHeard(s), 18);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
    AudioSource* s = MakeSource(1.0f, true);
    s->gameObject().SetActive(false);
    s->gameObject().SetActive(true);  // playOnAwake plays on enable
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());

    log->lines.clear();
    s->Play();  // disabled: refused, with a reason
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log->Contains("AudioSource on 'Player': Play while disabled or inactive"));
    // The clip is removed only after enabling, because playOnAwake is still true and enabling
    // plays.
    s->SetEnabled(true);
    s->clip = nullptr;
    s->Play();
    EXPECT_TRUE(log->Contains("AudioSource on 'Player': Play without a clip"));
}

TEST_F(AudioSourceTest, BackendFollowsVoicesVolumeAndListener) {
    RecordingBackend backend;
    AudioListener::volume = 0.4f;
    // Installing a backend hands it the current master volume at once, without a step.
    SetAudioBackend(&backend);
    EXPECT_FLOAT_EQ(backend.master, 0.4f);
    Object* ears = Object::Create("Camera");
    ears->AddComponent<AudioListener>();
    ears->transform().SetPosition({0, 10, 0});

    AudioSource* s = MakeSource(0.5f);
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(AudioClip::Create("shot", 0.25f), 0.5f);
    // Position, mute and master volume change after both sounds began; the step below carries them
    // to the voices already playing.
    s->transform().SetPosition({5, 0, 0});
    s->mute = true;
    AudioListener::volume = 0.9f;
    Step();
    ASSERT_EQ(backend.live.size(), 2u);
    for (auto& [id, v] : backend.live) {
        EXPECT_EQ(v.position, glm::vec3(5, 0, 0));
        EXPECT_EQ(v.volume, 0.0f);  // muted
    }
    EXPECT_FLOAT_EQ(backend.master, 0.9f);
    EXPECT_EQ(backend.listener, glm::vec3(0, 10, 0));

    // With the earlier step this makes 31 frames: the shot ends after 15 and the clip after 30, so
    // the shot's stop is recorded first.
    Step(30);
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"play clip", "play shot", "stop shot", "stop clip"}));
    EXPECT_TRUE(backend.live.empty());
}

}  // namespace
}  // namespace sf
