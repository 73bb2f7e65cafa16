/*
 * Start schedules one delayed call to PauseEditor, and only when running in the editor.
 */
#include "services/invoke_pause.h"

#include "platform/core/application.h"

namespace sf {

SF_REGISTER(InvokePause);

void InvokePause::Start() {
    if (Application::isEditor()) Invoke(&InvokePause::PauseEditor, _timeDelay);
}

void InvokePause::PauseEditor() {
    Application::SetEditorPaused(true);
}

}  // namespace sf
