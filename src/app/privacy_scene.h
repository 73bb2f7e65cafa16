#pragma once
// The consent screen, first on launch: "Privacy" asks for the privacy consent and, once it is
// given (now or in an earlier run), goes on to the main menu.

namespace sf {

void RegisterPrivacyScene();

}  // namespace sf
