/*
 * Decides whether a file can be written before a command does its work. A path is first compared
 * with the preference store, then its folder is looked up, and last the file is opened as a trial,
 * so a path that matches the store is turned away before anything is opened. The check hangs on a
 * parse callback, where a refusal is thrown as a parse error.
 */
#include "app/args/output_paths.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/prefs.h"

namespace sf {
namespace fs = std::filesystem;

namespace {

// The folder holding `path`, with links resolved; empty when it does not exist.
fs::path RealFolder(const fs::path& path) {
    std::error_code ec;
    // A bare name such as "run.log" has an empty parent, so the current folder stands in for it.
    fs::path folder = fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), ec);
    return ec ? fs::path() : folder;
}

bool IsStoreFile(const fs::path& path, const std::string& dataDir) {
    const fs::path store = fs::path(dataDir.empty() ? Application::DefaultDataDir() : dataDir) /
                           PlayerPrefs::kFileName;
    std::error_code ec;
    // Catches a link to the store under another name, which the name comparison below would miss.
    if (fs::exists(path, ec) && fs::exists(store, ec) && fs::equivalent(path, store, ec))
        return true;
    // The store itself, its -wal, -shm and -journal, and copies set aside beside it.
    const fs::path folder = RealFolder(path), storeFolder = RealFolder(store);
    const std::string name = path.filename().string();
    return !folder.empty() && folder == storeFolder && name.rfind(PlayerPrefs::kFileName, 0) == 0;
}

}  // namespace

std::string CheckOutputPath(const std::string& path, const std::string& dataDir) {
    if (path.empty()) return "no file named";
    const fs::path p(path);
    if (IsStoreFile(p, dataDir)) return path + " is the preference store; choose another file";
    if (RealFolder(p).empty())
        return fmt::format("cannot write {}: its folder does not exist", path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) return fmt::format("cannot write {}: it is a folder", path);
    const bool existed = fs::exists(p, ec);
    // Appending leaves an existing file whole.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return fmt::format("cannot write {}: {}", path, std::strerror(errno));
    std::fclose(f);
    // The trial opening creates a missing file, so that one is taken away again.
    if (!existed) fs::remove(p, ec);
    return {};
}

// The callback keeps pointers and reads them once the command is parsed, so the strings must
// outlive the parse, and the order of options on the command line does not matter.
void CheckOutputsAfterParse(CLI::App& cmd, const std::string* dataDir, OutputOptions outputs) {
    cmd.parse_complete_callback([dataDir, outputs = std::move(outputs)] {
        for (const auto& [name, path] : outputs)
            if (!path->empty())
                if (std::string why = CheckOutputPath(*path, dataDir ? *dataDir : ""); !why.empty())
                    throw CLI::ValidationError(name, why);
    });
}

}  // namespace sf
