#pragma once
// The engine log. Lines go to every attached sink: stderr, a file, or an in-memory capture
// that tests read back. A captured line is exactly the text the game wrote.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_write.h"

namespace sf {

enum class LogLevel { Info, Warning, Error };

// `text` with every byte that is not part of valid UTF-8 written as \xNN, so a line quoting a
// damaged file or path can go anywhere text goes (the event stream is strict JSON). Log lines
// pass through it on their way to the sinks.
std::string PrintableText(std::string_view text);
bool IsValidUtf8(std::string_view text);

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
    // Whether the sink is given lines of `level`. The answer must not change while the sink is
    // attached: a line no attached sink takes is dropped before any work is done on it.
    virtual bool Takes(LogLevel) const { return true; }
};

class Log {
  public:
    static void Write(LogLevel level, std::string_view text);
    // Whether some attached sink takes lines of `level`: a line worth work to make can wait.
    static bool Takes(LogLevel level) {
        return levelsTaken_ & (1u << static_cast<unsigned>(level));
    }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    // Sinks are shared so a test's capture can outlive a log reset.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
    // Attaches stderr (warnings and errors only unless verbose) — the default for the program.
    static void UseStderr(bool verbose);

  private:
    static void RecomputeLevelsTaken();
    static inline std::vector<std::shared_ptr<LogSink>> sinks_;
    static inline unsigned levelsTaken_ = 0;  // bit per LogLevel: some sink takes it
};

// Keeps every line in memory, for tests and the simulator's event stream.
class LogCapture : public LogSink {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view text) override {
        lines.push_back({level, std::string(text)});
        if (onLine) onLine(lines.back());
    }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view exactText) const;
    std::vector<Line> lines;
    std::function<void(const Line&)> onLine;
};

class StderrSink : public LogSink {
  public:
    explicit StderrSink(bool verbose) : verbose_(verbose) {}
    void Write(LogLevel level, std::string_view text) override;
    bool Takes(LogLevel level) const override { return verbose_ || level != LogLevel::Info; }

  private:
    bool verbose_;
};

// Appends each line to a file at once. The first line that cannot be written says so on
// stderr; the rest are dropped, and failedAny() tells the program to end with a failure.
class FileSink : public LogSink {
  public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool ok() const { return file_.isOpen(); }
    void Write(LogLevel level, std::string_view text) override;
    static bool failedAny() { return failedAny_; }

  private:
    CheckedFile file_;
    bool failed_ = false;
    static inline bool failedAny_ = false;
};

// Attaches a capture for the lifetime of the guard.
class ScopedLogCapture {
  public:
    ScopedLogCapture() : capture_(std::make_shared<LogCapture>()) { Log::AddSink(capture_); }
    ~ScopedLogCapture() { Log::RemoveSink(capture_); }
    LogCapture& operator*() { return *capture_; }
    LogCapture* operator->() { return capture_.get(); }

  private:
    std::shared_ptr<LogCapture> capture_;
};

}  // namespace sf
