/*
 * Returns process-wide engine state to its starting values by calling each owner's own reset in
 * turn. The world goes first, so its objects are destroyed while the caches, the scene registry,
 * the input source and the audio backend are still in place.
 */
#include "platform/engine_state.h"

#include "platform/ads/ad_service.h"
#include "platform/analytics/analytics.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/calendar.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/ui/event_system.h"
#include "platform/ui/hud_fps.h"
#include "platform/web/web_request.h"

namespace sf {

void ResetEngineState() {
    World::Reset();  // objects, delayed calls, routines and the clock
    Resources::ClearCache();
    AnimatorController::ClearCache();
    AudioClip::ClearCache();
    SceneManager::ClearRegistry();
    SceneManager::ClearLoadedListeners();
    Application::SetEditor(false);
    Application::ResetQuit();
    // Drops the installed source along with the held keys, so a caller that wants input afterwards
    // has to call Input::SetSource again.
    Input::Reset();
    EventSystem::Reset();
    HUDFPS::fps = 0.0f;
    RenderSettings::Reset();
    QualitySettings::Reset();
    AudioListener::volume = 1.0f;
    SetAudioBackend(nullptr);
    Analytics::Reset();
    AppLovinSdk::Reset();
    ChartboostSdk::Reset();
    Calendar::ClearFake();
    NetworkReachability::ClearOverride();
}

}  // namespace sf
