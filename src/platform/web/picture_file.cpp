/*
 * Writes data to disk through a temporary file and a rename, and builds file addresses from paths.
 * SavePictureAsPng encodes into memory first, so an encoding failure does not touch the disk.
 */
#include "platform/web/picture_file.h"

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sf {

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& err) {
    // Being in the target's folder keeps the rename within one directory; the process id keeps two
    // processes from sharing a temporary file.
    const std::string temp = path + ".part" + std::to_string(getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        err = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here. The file is closed
    // even after a short write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        err = "cannot write " + temp;
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool SavePictureAsPng(const Sprite& picture, const std::string& path, std::string& err) {
    // The encoder gets a pointer without a length, so the buffer must match exactly: 2 by 3 pixels
    // need 24 bytes.
    if (!picture.hasPixels() ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4) {
        err = "the picture has no pixels to write";
        return false;
    }
    std::string png;
    const int ok = stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
        },
        &png, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4);
    if (!ok) {
        err = "the picture cannot be encoded as PNG";
        return false;
    }
    return WriteFileAtomically(path, png, err);
}

std::string FileUrl(const std::string& absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned, because a negative char would break both isalnum and the table index. A space, 32,
    // becomes %20: 32 >> 4 is 2 and 32 & 15 is 0.
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace sf
