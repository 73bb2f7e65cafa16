#pragma once
// Writing a whole file so that a failure is seen and leaves nothing half-written: the bytes go
// to a temporary file beside the target, which is renamed over it only once every write and the
// close have succeeded. A target that is no regular file (a device, a pipe) is written directly.
#include <cstdio>
#include <string>
#include <string_view>

namespace sf {

// False with `err` ("cannot write <path>: <reason>") when any step fails.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& err);

// A stream of lines to a file whose failures are kept, not lost: after a failed write the rest
// are dropped and Close reports the first error.
class CheckedFile {
  public:
    CheckedFile() = default;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;
    ~CheckedFile();
    // mode as for fopen ("w", "a").
    bool Open(const std::string& path, const char* mode, std::string& err);
    bool isOpen() const { return file_ != nullptr; }
    // False once anything failed. `flush` pushes the line to the file at once.
    bool Write(std::string_view text, bool flush = false);
    // Flushes and closes; false with `err` when this or any earlier write failed.
    bool Close(std::string& err);
    const std::string& path() const { return path_; }

  private:
    void Fail(int error);
    std::FILE* file_ = nullptr;
    std::string path_;
    int error_ = 0;  // the first errno seen
};

}  // namespace sf
