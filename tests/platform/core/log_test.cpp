/*
 * Checks that log lines reach just the sinks that take their level, and that bytes which are not
 * valid UTF-8 arrive escaped. Sinks belong to the shared Log, not to a test, so one left in place
 * would go on receiving lines from later tests. ScopedLogCapture ends with its scope, while a sink
 * added by hand has to be removed by hand.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

// Keeps the lines of the levels it takes.
class PickySink : public LogCapture {
  public:
    explicit PickySink(LogLevel only) : only_(only) {}
    bool Takes(LogLevel level) const override { return level == only_; }
    void Write(LogLevel level, std::string_view text) override {
        // Log must ask Takes before it calls Write, so a line of another level arriving here is a
        // failure in itself.
        if (level != only_) ADD_FAILURE() << "given a line it does not take: " << text;
        LogCapture::Write(level, text);
    }

  private:
    LogLevel only_;
};

TEST(LogTest, LinesReachOnlySinksThatTakeTheirLevel) {
    auto errors = std::make_shared<PickySink>(LogLevel::Error);
    Log::AddSink(errors);
    Log::Info("nobody takes this");
    Log::Error("first error");
    {
        ScopedLogCapture all;
        Log::Info("seen by the capture");
        Log::Warning("a warning");
        Log::Error("second error");
        EXPECT_EQ(all->lines.size(), 3u);
    }
    Log::Info("nobody takes this either");  // the capture has gone again
    Log::Error("third error");
    // The capture did not take the second error away from this sink: both received it.
    ASSERT_EQ(errors->lines.size(), 3u);
    EXPECT_EQ(errors->lines[2].text, "third error");
    Log::RemoveSink(errors);
    EXPECT_FALSE(StderrSink(false).Takes(LogLevel::Info));
    EXPECT_TRUE(StderrSink(false).Takes(LogLevel::Warning));
    EXPECT_TRUE(StderrSink(true).Takes(LogLevel::Info));
}

TEST(LogTest, DamagedTextIsEscapedWhereverItStands) {
    const struct {
        std::string text, printed;
    } cases[] = {
        {"plain ascii line", "plain ascii line"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xFFstart", "\\xFFstart"},
        {"mid\x80" "dle", "mid\\x80dle"},
        {"cut at the end \xE2\x82", "cut at the end \\xE2\\x82"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
    };
    ScopedLogCapture log;
    for (const auto& c : cases) {
        // Text counts as valid exactly when it is printed unchanged, so one table checks both the
        // test for validity and the escaping.
        EXPECT_EQ(IsValidUtf8(c.text), c.text == c.printed) << c.printed;
        Log::Info(c.text);
        EXPECT_EQ(log->lines.back().text, c.printed);
    }
}

}  // namespace
}  // namespace sf
