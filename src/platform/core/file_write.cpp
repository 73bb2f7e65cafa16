/*
 * Two ways of writing share one form of error message: a one-shot replacement of a whole file
 * through raw descriptors, and a stdio stream that holds on to its first errno until Close reports
 * it.
 */
#include "platform/core/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sf {
namespace {

std::string Reason(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error ? error : EIO);
}

// Writes all of `bytes` to `fd`; the errno of the failure, or 0.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes sets no errno; returning EIO keeps the loop from spinning on
        // it.
        if (n <= 0) return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& err) {
    struct stat st {};
    // A path that does not exist yet fails stat and so takes the temporary file route.
    const bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const std::string temp = special ? path : path + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        err = Reason(path, errno);
        return false;
    }
    int error = WriteAll(fd, bytes);
    // Flushed before the rename, so the data is on disk before the name points at it.
    if (!error && !special && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && !special && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        // For a special target temp is the target's own path, which must not be removed.
        if (!special) ::unlink(temp.c_str());
        err = Reason(path, error);
        return false;
    }
    return true;
}

CheckedFile::~CheckedFile() {
    if (file_) std::fclose(file_);
}

bool CheckedFile::Open(const std::string& path, const char* mode, std::string& err) {
    path_ = path;
    error_ = 0;
    file_ = std::fopen(path.c_str(), mode);
    if (!file_) err = Reason(path, errno);
    return file_ != nullptr;
}

void CheckedFile::Fail(int error) {
    if (!error_) error_ = error ? error : EIO;
}

bool CheckedFile::Write(std::string_view text, bool flush) {
    if (!file_ || error_) return false;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
    if (!error_ && flush && std::fflush(file_) != 0) Fail(errno);
    return !error_;
}

bool CheckedFile::Close(std::string& err) {
    if (!file_) return !error_;
    if (!error_ && std::fflush(file_) != 0) Fail(errno);
    // fclose gives up the stream even when it fails, so file_ is cleared either way and the
    // destructor does not close it twice.
    if (std::fclose(file_) != 0) Fail(errno);
    file_ = nullptr;
    if (error_) err = Reason(path_, error_);
    return !error_;
}

}  // namespace sf
