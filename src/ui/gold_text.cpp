/*
 * Rewrites the label from GameModel::Gold on every update, so a change needs no notice.
 */
#include "ui/gold_text.h"

#include <string>

#include "model/game_model.h"

namespace sf {

SF_REGISTER(GoldText);

void GoldText::Update() {
    if (Text* t = _text.get()) t->text = std::to_string(GameModel::Gold);
}

}  // namespace sf
