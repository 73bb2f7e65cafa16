#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace sf {

void Log::Write(LogLevel level, std::string_view text) {
    // Copy so a sink may detach itself while writing.
    auto sinks = sinks_;
    for (auto& s : sinks) s->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    sinks_.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Log::ClearSinks() {
    sinks_.clear();
}

void Log::UseStderr(bool verbose) {
    AddSink(std::make_shared<StderrSink>(verbose));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(std::string_view exactText) const {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const Line& l) { return l.text == exactText; });
}

void StderrSink::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Info && !verbose_) return;
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, std::string_view text) {
    if (!file_) return;
    const char* prefix = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
    std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

}  // namespace sf
