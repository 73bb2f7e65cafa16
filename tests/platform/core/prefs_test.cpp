/*
 * Drives a process-wide settings store that keeps typed values in an SQLite file inside a given
 * folder. Most tests write through the static calls, close and reopen the store, then check what
 * comes back and which log lines appeared. Others put damaged, foreign or protected files where
 * the store belongs and check whether they are moved aside or left alone. Because the store is
 * global, tests that replace its file or hand it to a child process close it first. Child
 * processes are used where a test needs a sudden kill or fewer rights.
 */
#include "platform/core/prefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    // Binary mode keeps every byte as it is on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds an SQLite file the way some other program would.
void MakeDatabase(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the caller carries on, with the test marked
    // as failed.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each test gets its own data folder; the lazy default points there too, so nothing touches
// the real player's preferences.
class PlayerPrefsTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the finished
        // name is read back from it.
        std::string tmpl = (fs::path(testing::TempDir()) / "sf-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Application::SetDataDir(dir_);
        PlayerPrefs::Open(dir_);
    }
    void TearDown() override {
        // The store is closed before its folder is deleted from under it.
        PlayerPrefs::Close();
        Application::SetDataDir("");
        fs::remove_all(dir_);
    }
    // Forces a round trip: whatever is read afterwards must have come from the file.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir_);
    }
    fs::path file() const { return fs::path(dir_) / "prefs.sqlite3"; }
    std::vector<fs::path> AsideCopies() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            // SQLite may keep "-wal" and "-shm" companions beside a database. They are skipped so
            // that one damaged store counts as one copy.
            if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    std::string dir_;
};

TEST_F(PlayerPrefsTest, EveryTypeRoundTripsExactlyAcrossReopen) {
    const int ints[] = {0, 1, -1, 42, INT_MIN, INT_MAX};
    const float floats[] = {0.0f,    -0.0f,  0.1f,     -3.75f,   FLT_MIN,
                            FLT_MAX, 1e-45f, INFINITY, -INFINITY};
    // The split literal stops the hex escape before "de", whose letters would otherwise be read as
    // more hex digits. The explicit length 10 keeps the text after the NUL, where a plain literal
    // would end at "nul".
    const std::string strings[] = {"",
                                   "Archer",
                                   "multi\nline\ttext",
                                   "\xc3\xbcnic\xc3\xb8"
                                   "de \xe2\x9c\x93",
                                   std::string("nul\0inside", 10),
                                   std::string(100000, 'x')};
    for (size_t i = 0; i < std::size(ints); ++i)
        PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i)
        PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        PlayerPrefs::SetString("s" + std::to_string(i), strings[i]);

    Reopen();
    // The defaults passed in these loops (7, 7.0f, "default") are not among the stored values, so
    // a lost key cannot pass as a match.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = PlayerPrefs::GetFloat("f" + std::to_string(i), 7.0f);
        // Compares bits, because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0)
            << floats[i] << " came back as " << got;
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i), "default"), strings[i]);

    EXPECT_EQ(PlayerPrefs::GetInt("missing", -5), -5);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
}

// A key holds the type of its last write; reading it as another type gives the default, even
// when the value would convert (an integral float, a text of digits).
TEST_F(PlayerPrefsTest, LastWriteDecidesTheTypeAndOtherTypesReadAsDefault) {
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");

    PlayerPrefs::SetFloat("k", 3.0f);
    PlayerPrefs::SetString("digits", "7");
    // After reopening, the type can only come from the file, so it has to be stored along with the
    // value.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.f), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("digits", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("digits", -1.f), -1.f);
    EXPECT_EQ(PlayerPrefs::GetString("digits"), "7");
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(PlayerPrefs::HasKey("digits"));
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    ScopedLogCapture log;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.f);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that was never set is not an error; the empty log at the end also covers this
    // call.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));

    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    // Shows that the deletion reached the file and not just the open store.
    Reopen();
    for (const char* k : {"a", "b", "c"}) EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
    PlayerPrefs::SetInt("after", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 9);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->lines.empty()) << log->lines.front().text;
}

TEST_F(PlayerPrefsTest, KeysWithQuotesAndSqlMetacharactersAreJustText) {
    const std::string keys[] = {"it's",
                                "say \"hi\"",
                                "'; DROP TABLE prefs; --",
                                "\" OR 1=1 --",
                                "%",
                                "_",
                                "a%",
                                "ab",
                                "?1",
                                ":name",
                                "back\\slash",
                                "",
                                " spaced ",
                                "Units/Archer.level"};
    // Each key gets its own number, so two keys taken for one another show up as a wrong value.
    // "%" holds 104 and "a%" 106, and after the deletion only the first may read as -1. The empty
    // key is an ordinary key too.
    for (size_t i = 0; i < std::size(keys); ++i) PlayerPrefs::SetInt(keys[i], int(i) + 100);
    PlayerPrefs::DeleteKey("%");  // a pattern would take "a%" (and everything) with it
    Reopen();
    for (size_t i = 0; i < std::size(keys); ++i) {
        const int expected = keys[i] == "%" ? -1 : int(i) + 100;
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), expected) << "key [" << keys[i] << "]";
    }
}

TEST_F(PlayerPrefsTest, KeyWithNulIsRefusedWithAWarning) {
    ScopedLogCapture log;
    // Length 9 counts the NUL and "hack"; without it the key would be plain "gold".
    const std::string key("gold\0hack", 9);
    PlayerPrefs::SetInt("gold", 10);
    PlayerPrefs::SetInt(key, 99);
    EXPECT_TRUE(log->Contains("NUL"));
    EXPECT_FALSE(PlayerPrefs::HasKey(key));
    // A key cut off at its NUL would have overwritten "gold" with 99.
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 10);
}

TEST_F(PlayerPrefsTest, NanIsRefusedAndTheOldValueKept) {
    ScopedLogCapture log;
    PlayerPrefs::SetFloat("volume", 0.5f);
    // SQLite stores a NaN as NULL, so it could not come back as the float it was.
    PlayerPrefs::SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log->Contains("SetFloat(\"volume\") was given NaN"));
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
}

// The child reports only after SetInt/SetString returned, then dies without closing anything.
TEST_F(PlayerPrefsTest, AWriteSurvivesTheProcessBeingKilled) {
    // An SQLite connection must not be carried across fork, so the child opens its own.
    PlayerPrefs::Close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PlayerPrefs::Open(dir_);
        PlayerPrefs::SetInt("gold", 1234);
        PlayerPrefs::SetString("army", "archers");
        const char done = 'w';
        // _exit leaves without running the exit handlers and test teardown inherited from the
        // parent.
        if (write(fds[1], &done, 1) != 1) _exit(1);
        // Keeps the store open until the kill arrives, so no orderly close can finish the write.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early ends the pipe: poll wakes, read
    // returns 0 and read1 is false, with no need to wait out the ten seconds.
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    const bool reported = poll(&p, 1, 10000) == 1;
    char got = 0;
    const bool read1 = reported && read(fds[0], &got, 1) == 1;
    // Done before any check, so a failing test still ends and reaps its child.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(read1 && got == 'w') << "the child never reported its write";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ScopedLogCapture log;
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 1234);
    EXPECT_EQ(PlayerPrefs::GetString("army"), "archers");
    // Opening after the kill must be quiet as well: leftovers of the dead process are not damage.
    EXPECT_TRUE(log->lines.empty()) << log->lines.front().text;
}

struct DamageCase {
    const char* name;
    // Called with the path of the store's file while the store is closed and the folder is empty.
    std::function<void(const fs::path&)> make;
    const char* problem;  // a fragment the log line must carry
};

TEST_F(PlayerPrefsTest, DamagedOrForeignFileIsMovedAsideAndAFreshStoreStarts) {
    const DamageCase cases[] = {
        {"garbage", [](const fs::path& p) { WriteBytes(p, std::string(300, '\x5a') + "not a db"); },
         "not a database"},
        {"a few bytes", [](const fs::path& p) { WriteBytes(p, "oops"); }, "not a database"},
        {"foreign schema",
         [](const fs::path& p) {
             MakeDatabase(p,
                          "CREATE TABLE scores (id INTEGER, name TEXT);"
                          "INSERT INTO scores VALUES (1, 'ann');");
         },
         "other kind"},
        {"our table name, wrong columns",
         [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE prefs (k INTEGER, v REAL);"); },
         "other kind"},
        {"our mark, wrong columns",
         [](const fs::path& p) {
             // The mark set here gets the file past the point where the two cases above are turned
             // away as another kind, so the columns are what must be reported.
             MakeDatabase(p,
                          "CREATE TABLE prefs (key TEXT, v REAL);"
                          "PRAGMA application_id = 1399212880;");
         },
         "wrong columns"},
        {"corrupt pages",
         [](const fs::path& p) {
             // Builds a real store first: 300 values of 200 bytes come to 60,000 bytes, well over
             // the five 4096-byte blocks asked for below.
             PlayerPrefs::Open(p.parent_path().string());
             for (int i = 0; i < 300; ++i)
                 PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
             // Closing brings the data into the main file before its bytes are read and changed.
             PlayerPrefs::Close();
             std::string bytes = ReadBytes(p);
             ASSERT_GT(bytes.size(), 5 * 4096u);
             // Overwrites bytes 8192 to 16383, the third and fourth blocks. The header at the
             // start stays whole, so the file still looks like a database and the damage lies
             // deeper in.
             std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 4 * 4096, '\xee');
             WriteBytes(p, bytes);
         },
         "corrupt"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        // Also clears the aside copy of the previous case, so that exactly one can be expected
        // each time.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file());
        const std::string before = ReadBytes(file());

        // Starts after make, so only the lines from opening the bad file are counted.
        ScopedLogCapture log;
        PlayerPrefs::Open(dir_);
        const auto aside = AsideCopies();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), before) << "the aside copy must keep the old bytes";
        ASSERT_EQ(log->lines.size(), 1u);
        const std::string& line = log->lines[0].text;
        EXPECT_NE(line.find(file().string()), std::string::npos) << line;
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;

        // "key1" was written in the corrupt case; nothing from the old file may carry over.
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        PlayerPrefs::SetInt("fresh", 1);
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        EXPECT_EQ(log->lines.size(), 1u) << "the fresh store must open cleanly";
        // A second open must accept the fresh store, not move it aside as well.
        EXPECT_EQ(AsideCopies().size(), 1u);
    }
}

// Something that is not a file at all sits where the store belongs.
TEST_F(PlayerPrefsTest, UnopenableFileIsMovedAside) {
    PlayerPrefs::Close();
    fs::remove(file());
    fs::create_directory(file());
    // With something inside, the directory has to be moved whole; the next check reads this note
    // from its new place.
    WriteBytes(file() / "keep.txt", "player notes");

    ScopedLogCapture log;
    PlayerPrefs::Open(dir_);
    ASSERT_EQ(AsideCopies().size(), 1u);
    EXPECT_EQ(ReadBytes(AsideCopies()[0] / "keep.txt"), "player notes");
    EXPECT_TRUE(log->Contains("cannot be used"));
    PlayerPrefs::SetInt("fresh", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 2);
    // The new store takes the usual path again, now that the directory is out of the way.
    EXPECT_EQ(PlayerPrefs::path(), file().string());
}

TEST_F(PlayerPrefsTest, FirstUseWithoutOpenOpensTheDataFolder) {
    PlayerPrefs::Close();
    // Neither level exists yet, so opening has to create both. They lie under dir_, so TearDown
    // removes them.
    const fs::path nested = fs::path(dir_) / "nested" / "deeper";
    Application::SetDataDir(nested.string());
    PlayerPrefs::SetInt("x", 3);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::path(), (nested / "prefs.sqlite3").string());
    PlayerPrefs::Close();
    // An explicit Open of the same folder finds the value, which proves that the implicit one
    // wrote there.
    PlayerPrefs::Open(nested.string());
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
}

TEST_F(PlayerPrefsTest, UnusableFolderKeepsSettingsInMemoryForTheRun) {
    const fs::path blocked = fs::path(dir_) / "blocked";
    // A plain file blocks the path, so the folder can neither be used nor created.
    WriteBytes(blocked, "a file where the folder should be");
    ScopedLogCapture log;
    PlayerPrefs::Open(blocked.string());
    EXPECT_TRUE(log->Contains(blocked.string()));
    EXPECT_EQ(log->lines.at(0).level, LogLevel::Error);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    // An empty path while IsOpen is true is how a store held only in memory shows itself.
    EXPECT_EQ(PlayerPrefs::path(), "");
    PlayerPrefs::SetString("name", "ann");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "ann");
    EXPECT_EQ(ReadBytes(blocked), "a file where the folder should be");
}

// Runs `check` in a child process that may not write the test's files: as nobody when the
// tests run as root (root may write anything), else as ourselves after the caller's chmod.
// The child's exit status is check's result.
int AsAnotherUser(const std::function<int()>& check) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first: once the user id is no longer root's, the process may not
        // change its group. Status 100 means that dropping the rights failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // An exit status keeps only the low 8 bits, so check must return small numbers other than
        // 100 and 101.
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 101 stands for a child that did not exit by itself, for example one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A store the player may not write, or not even read, is theirs: it stays exactly as it is,
// the run goes on in memory with one line saying progress will not be saved, and a store
// that can be read still gives its saved level.
TEST_F(PlayerPrefsTest, AStoreThatMayNotBeWrittenIsLeftAsItIsAndStillRead) {
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::SetString("name", "ann");
    PlayerPrefs::Close();
    const std::string before = ReadBytes(file());
    struct Case {
        const char* what;
        fs::perms filePerms, dirPerms;
        // 0 for the unreadable file is what GetInt gives when no default is passed.
        int level;  // what the run reads
        const char* line;
    };
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_read;
    // Without write permission on the folder no file in it can be created or renamed. Read and
    // search rights for others let the child still reach the store.
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const Case cases[] = {
        {"read-only folder", rw, rx, 7, "cannot be written"},
        {"unreadable file", fs::perms::none, rx, 0, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(file(), c.filePerms);
        fs::permissions(dir_, c.dirPerms);
        // The log capture and the checks live in the child, whose memory the parent cannot see;
        // the number of the first failed check comes back as the exit status.
        const int result = AsAnotherUser([&] {
            ScopedLogCapture log;
            PlayerPrefs::Open(dir_);
            if (PlayerPrefs::GetInt("level") != c.level) return 1;
            PlayerPrefs::SetInt("level", 8);  // kept for the run, in memory
            if (PlayerPrefs::GetInt("level") != 8) return 2;
            if (log->lines.size() != 1) return 3;
            if (!log->Contains(c.line) || !log->Contains("progress will not be saved")) return 4;
            PlayerPrefs::Close();
            return 0;
        });
        // Permissions are restored before the checks, so the parent can read the file and TearDown
        // can delete the folder even after a failure.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::permissions(file(), rw);
        EXPECT_EQ(result, 0) << "1: level read, 2: kept in memory, 3: one line, 4: its text";
        EXPECT_EQ(ReadBytes(file()), before) << "the store is left as it was";
        EXPECT_TRUE(AsideCopies().empty()) << "nothing is moved aside";
    }
    PlayerPrefs::Open(dir_);
    // The 8 set in the children stayed in their memory; the file still holds 7.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
}

}  // namespace
}  // namespace sf
