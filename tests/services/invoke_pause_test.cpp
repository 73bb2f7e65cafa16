/*
 * Brackets the delay of the editor pause: none after 0.15 s, and after 0.25 s one in the editor
 * only.
 */
#include "services/invoke_pause.h"

#include "platform/core/application.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

using InvokePauseTest = test::GameTest;

TEST_F(InvokePauseTest, TheEditorPauseComesAfterItsDelayInTheEditorOnly) {
    for (const bool editor : {false, true}) {
        // Emptied so the first round's component cannot act in the second.
        World::Reset();
        Application::SetEditor(editor);
        Object::Create("Pause")->AddComponent<InvokePause>();
        StepSeconds(0.15f);
        EXPECT_FALSE(Application::editorPaused()) << editor;
        StepSeconds(0.1f);
        EXPECT_EQ(Application::editorPaused(), editor) << editor;
    }
    Application::SetEditor(false);
}

}  // namespace
}  // namespace sf
