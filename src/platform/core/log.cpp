#include "platform/core/log.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace sf {

namespace {
// Length of the valid UTF-8 sequence starting at text[i], or 0 when there is none.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return len;
}
}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t len = Utf8SequenceLength(text, i)) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {  // the usual case, in line
            ++i;
            continue;
        }
        const size_t len = Utf8SequenceLength(text, i);
        if (!len) return false;
        i += len;
    }
    return true;
}

void Log::Write(LogLevel level, std::string_view text) {
    // Some lines are written every frame by every unit of a kind; with nobody taking them
    // they cost only this test.
    if (!Takes(level)) return;
    // A line may quote a damaged file or path; every sink gets valid text.
    std::string printable;
    if (!IsValidUtf8(text)) text = printable = PrintableText(text);
    // Copy so a sink may detach itself while writing; the usual one or two sinks are copied
    // onto the stack rather than into a new vector for every line.
    constexpr size_t kFew = 4;
    if (sinks_.size() > kFew) {
        auto sinks = sinks_;
        for (auto& s : sinks)
            if (s->Takes(level)) s->Write(level, text);
        return;
    }
    std::array<std::shared_ptr<LogSink>, kFew> sinks;
    const size_t n = sinks_.size();
    std::copy(sinks_.begin(), sinks_.end(), sinks.begin());
    for (size_t i = 0; i < n; ++i)
        if (sinks[i]->Takes(level)) sinks[i]->Write(level, text);
}

void Log::RecomputeLevelsTaken() {
    levelsTaken_ = 0;
    for (const auto& s : sinks_)
        for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error})
            if (s->Takes(l)) levelsTaken_ |= 1u << static_cast<unsigned>(l);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    sinks_.push_back(std::move(sink));
    RecomputeLevelsTaken();
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
    RecomputeLevelsTaken();
}

void Log::ClearSinks() {
    sinks_.clear();
    RecomputeLevelsTaken();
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

FileSink::FileSink(const std::string& path) {
    std::string err;
    file_.Open(path, "a", err);
}

FileSink::~FileSink() {
    std::string err;
    if (!failed_ && !file_.Close(err)) {
        failedAny_ = true;
        std::fprintf(stderr, "error: %s\n", err.c_str());
    }
}

void FileSink::Write(LogLevel level, std::string_view text) {
    if (!file_.isOpen() || failed_) return;
    const char* prefix = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
    if (file_.Write(fmt::format("{}{}\n", prefix, text), true)) return;
    failed_ = failedAny_ = true;
    std::string err;
    file_.Close(err);
    std::fprintf(stderr, "error: %s; the run goes on without the log file\n", err.c_str());
}

}  // namespace sf
