// Whole-file writes and checked line streams: a failure is reported, never a cut-off file.
#include "platform/core/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sf {
namespace {

namespace fs = std::filesystem;

// Each test works in its own directory, made before it and removed after it, so a count of the
// directory's entries shows what a write left behind.
class FileWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run side by side out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("sf_file_write_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(FileWriteTest, AWholeFileReplacesTheOldOneAndLeavesNothingElse) {
    const fs::path file = dir_ / "shot.png";
    std::ofstream(file) << "old picture";
    std::string err;
    ASSERT_TRUE(WriteFileAtomically(file.string(), "new picture", err)) << err;
    EXPECT_EQ(Read(file), "new picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(FileWriteTest, FailuresNameTheFileAndTheReason) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {
        {"/dev/full", "No space left on device"},
        {(dir_ / "missing" / "shot.png").string(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string err;
        // /dev/full opens but refuses the data, while the missing directory already fails at the
        // open, so the two cases fail at different steps.
        EXPECT_FALSE(WriteFileAtomically(c.path, std::string(100000, 'x'), err));
        EXPECT_EQ(err, "cannot write " + c.path + ": " + c.reason);

        CheckedFile f;
        err.clear();
        // For the missing directory Open fails and has filled err, so the block is skipped and the
        // check below reads Open's message. For /dev/full the 27000 bytes written are refused, and
        // Close reports it.
        if (f.Open(c.path, "w", err)) {
            // Buffered lines may seem to go through; the close must not.
            for (int i = 0; i < 1000; ++i) f.Write("a line of the event stream\n");
            EXPECT_FALSE(f.Close(err));
        }
        EXPECT_EQ(err, "cannot write " + c.path + ": " + c.reason);
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is written in place, never renamed over";
    // The failed write under "missing" must neither create that directory nor leave a temporary
    // file here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace sf
