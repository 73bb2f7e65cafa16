#pragma once

namespace sf {
const char* GameVersion();
}  // namespace sf
