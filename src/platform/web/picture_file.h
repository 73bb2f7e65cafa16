#pragma once
// Files the web services keep in the data folder: written whole or not at all (a temporary
// file beside the target, then a rename), so a failed write never leaves half a file where a
// good one was.
#include <string>

#include "platform/ui/sprite.h"

namespace sf {

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& err);

// The picture's pixels encoded as PNG (stb_image_write) into `path`.
bool SavePictureAsPng(const Sprite& picture, const std::string& path, std::string& err);

// "file://" and the absolute path, with the characters an address cannot hold escaped.
std::string FileUrl(const std::string& absolutePath);

}  // namespace sf
