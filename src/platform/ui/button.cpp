/*
 * Runs onClick for pointer and code clicks alike, behind one interactable check.
 */
#include "platform/ui/button.h"

namespace sf {

SF_REGISTER(Button);

void Button::Awake() {
    onClick.SetOwner(&gameObject(), "onClick");
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace sf
