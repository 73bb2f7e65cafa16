#include "platform/core/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace sf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = PlayerPrefs::kFileName;
// Written into the file header so another program's database is told apart from ours.
constexpr int kApplicationId = 0x53664b50;
// No declared type on `value`: each row keeps the storage class it was written with, which is
// the key's type.
constexpr const char* kSchema =
    "BEGIN;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA application_id = 1399212880;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1399212880);

struct Store {
    sqlite3* db = nullptr;
    std::string path;  // empty for the in-memory fallback
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() {
        for (sqlite3_stmt* s : {get, put, has, erase, eraseAll}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

std::unique_ptr<Store> g_store;
std::string g_lastReport;  // a failure repeated every frame is logged once

void Report(LogLevel level, const std::string& text) {
    if (text == g_lastReport) return;
    g_lastReport = text;
    Log::Write(level, text);
}

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? std::string(text, sqlite3_column_bytes(s, col)) : std::string();
}

// Runs a fixed statement (no parameters) and hands each row to onRow. Returns SQLITE_OK or
// the failing code.
template <class F>
int ForEachRow(sqlite3* db, const char* sql, F&& onRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) onRow(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

struct Opened {
    std::unique_ptr<Store> store;
    std::string problem;   // why there is no store
    bool damaged = false;  // the file itself is at fault, so moving it aside will help
};

Opened Fail(std::string problem, bool damaged) {
    return {nullptr, std::move(problem), damaged};
}

// Checks that the file is an intact store of ours, creating the table in an empty file.
Opened Validate(std::unique_ptr<Store> store) {
    sqlite3* db = store->db;
    auto sqlFailure = [&](int rc) { return Fail(sqlite3_errmsg(db), IsDamage(rc)); };

    int appId = 0, objects = 0;
    if (int rc = ForEachRow(db, "PRAGMA application_id",
                            [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); }))
        return sqlFailure(rc);
    if (int rc = ForEachRow(db, "SELECT count(*) FROM sqlite_schema",
                            [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); }))
        return sqlFailure(rc);

    if (objects == 0 && (appId == 0 || appId == kApplicationId)) {
        if (int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) {
            Opened failed = sqlFailure(rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    } else if (appId != kApplicationId) {
        return Fail("it is an SQLite database of some other kind, not a preferences store", true);
    } else {
        std::string columns;
        if (int rc =
                ForEachRow(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid",
                           [&](sqlite3_stmt* s) {
                               columns += ColumnText(s, 0) + ":" + ColumnText(s, 1) + ":" +
                                          ColumnText(s, 2) + ";";
                           }))
            return sqlFailure(rc);
        if (columns != "key:TEXT:1;value::0;")
            return Fail("its prefs table is missing or has the wrong columns", true);
    }
    std::string check;
    if (int rc = ForEachRow(db, "PRAGMA quick_check(1)",
                            [&](sqlite3_stmt* s) { check = ColumnText(s, 0); }))
        return sqlFailure(rc);
    if (check != "ok") return Fail("the database is corrupt: " + check, true);
    return {std::move(store), "", false};
}

Opened OpenDatabase(const std::string& file, bool inMemory) {
    auto store = std::make_unique<Store>();
    store->path = inMemory ? "" : file;
    int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &store->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::error_code ec;
        // Something that is not a file where the store belongs is in the way. A store we may
        // not read (permissions) is the player's and is left alone: see Attach.
        bool inTheWay = (rc & 0xff) == SQLITE_CANTOPEN && fs::exists(file, ec) &&
                        !fs::is_regular_file(file, ec);
        return Fail(store->db ? sqlite3_errmsg(store->db) : sqlite3_errstr(rc),
                    inTheWay || IsDamage(rc));
    }
    sqlite3_extended_result_codes(store->db, 1);
    sqlite3_busy_timeout(store->db, 2000);  // another running copy of the game may hold a write

    Opened opened = Validate(std::move(store));
    if (!opened.store) return opened;
    sqlite3* db = opened.store->db;

    // A commit in WAL mode is in the log file before the call returns, which a killed process
    // cannot undo, and NORMAL spares the frame an fsync per write. Without WAL (a file system
    // lacking shared memory) the rollback journal with FULL sync is durable too.
    std::string mode;
    ForEachRow(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    sqlite3_exec(db, mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
                 nullptr, nullptr, nullptr);

    Store& st = *opened.store;
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&st.get, "SELECT value FROM prefs WHERE key = ?1"},
        {&st.put, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
        {&st.has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&st.erase, "DELETE FROM prefs WHERE key = ?1"},
        {&st.eraseAll, "DELETE FROM prefs"},
    };
    for (auto [slot, sql] : statements) {
        if (int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr))
            return Fail(sqlite3_errmsg(db), IsDamage(rc));
    }
    return opened;
}

void UseMemory() {
    Opened opened = OpenDatabase("", true);
    if (!opened.store) Report(LogLevel::Error, "Preferences: no store at all: " + opened.problem);
    g_store = std::move(opened.store);
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// Renames the file (and any journal beside it, which belongs to it) to a free
// `.damaged-<time>` name. Returns the new name, or empty with `error` set.
std::string MoveAside(const std::string& file, std::string& error) {
    const std::string base = file + ".damaged-" + Timestamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, aside + suffix, ec);
    }
    return aside;
}

// Moves a damaged file out of the way, logging either way. False when it had to stay.
bool SetAside(const std::string& file, const std::string& problem) {
    std::string error;
    std::string aside = MoveAside(file, error);
    if (aside.empty()) {
        Report(LogLevel::Error,
               fmt::format("Preferences file {} cannot be used ({}) and could not be "
                           "moved aside ({}); this run keeps its settings in "
                           "memory only",
                           file, problem, error));
        return false;
    }
    Log::Warning(
        fmt::format("Preferences file {} cannot be used ({}); moved it to {} and started a "
                    "fresh store",
                    file, problem, aside));
    return true;
}

// Copies every row of the store at `file`, opened read-only, into the in-memory store.
// False with `problem` when it cannot be read as a store of ours.
bool CopyIntoMemory(const std::string& file, std::string& problem) {
    sqlite3* db = nullptr;
    // Immutable as a last resort: a WAL store in a folder we cannot write has no -shm file
    // to open, and nobody else can be writing it there anyway.
    std::string path;
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#')
            path += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            path += c;
    }
    int rc = SQLITE_CANTOPEN;
    for (const std::string& uri : {"file:" + path, "file:" + path + "?immutable=1"}) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK)
            rc = ForEachRow(db, "SELECT count(*) FROM prefs", [](sqlite3_stmt*) {});
        if (rc == SQLITE_OK) break;
    }
    if (rc != SQLITE_OK) {
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    UseMemory();
    sqlite3_stmt* put = g_store ? g_store->put : nullptr;
    if (put)
        rc = ForEachRow(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* row) {
            sqlite3_bind_value(put, 1, sqlite3_column_value(row, 0));
            sqlite3_bind_value(put, 2, sqlite3_column_value(row, 1));
            sqlite3_step(put);
            sqlite3_reset(put);
            sqlite3_clear_bindings(put);
        });
    if (rc != SQLITE_OK) problem = sqlite3_errmsg(db);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Why the existing store at `file` may be read but not written, or empty when it may be
// written (or is not there). Only permissions and read-only folders count: damage is found
// by opening it.
std::string WhyReadOnly(const std::string& file) {
    if (::access(file.c_str(), F_OK) != 0) return {};
    const std::string dir = fs::path(file).parent_path().string();
    if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    // The journal beside it must be created too.
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0)
        return std::string("its folder: ") + std::strerror(errno);
    return {};
}

// A store that exists but may not be written, or not even read, is left exactly as it is:
// the run keeps its settings in memory, starting from what could be read.
bool AttachReadOnly(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::string why;
    if (::access(file.c_str(), R_OK) != 0) {
        why = std::strerror(errno);
        UseMemory();
        Report(LogLevel::Error,
               fmt::format("Preferences file {} cannot be read ({}); it is left as it is and "
                           "progress will not be saved in this run",
                           file, why));
        return true;
    }
    why = WhyReadOnly(file);
    if (why.empty()) return false;
    std::string problem;
    if (!CopyIntoMemory(file, problem)) {
        UseMemory();
        Report(LogLevel::Error,
               fmt::format("Preferences file {} cannot be written ({}) nor read ({}); it is left "
                           "as it is and progress will not be saved in this run",
                           file, why, problem));
        return true;
    }
    Report(LogLevel::Warning,
           fmt::format("Preferences file {} cannot be written ({}); its settings are read, but "
                       "progress will not be saved in this run",
                       file, why));
    return true;
}

// Opens the file, replacing it with a fresh store if it is damaged; falls back to memory.
void Attach(const std::string& file) {
    if (AttachReadOnly(file)) return;
    Opened opened = OpenDatabase(file, false);
    if (!opened.store && opened.damaged) {
        if (!SetAside(file, opened.problem)) return UseMemory();
        opened = OpenDatabase(file, false);
    }
    if (!opened.store) {
        Report(LogLevel::Error, fmt::format("Preferences file {} cannot be opened ({}); this run "
                                            "keeps its settings in memory only",
                                            file, opened.problem));
        return UseMemory();
    }
    g_lastReport.clear();
    g_store = std::move(opened.store);
}

void OpenAt(std::string dir) {
    g_store.reset();
    if (dir.empty()) dir = Application::persistentDataPath();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        Report(LogLevel::Error,
               fmt::format("Preferences folder {} cannot be created ({}); this run "
                           "keeps its settings in memory only",
                           dir, ec ? ec.message() : "a file is in the way"));
        return UseMemory();
    }
    Attach((fs::path(dir) / kFileName).string());
}

Store* Current() {
    if (!g_store) OpenAt("");
    return g_store.get();
}

// The file went bad while in use: keep it aside and carry on with a fresh one.
void Recover(const std::string& problem) {
    std::string file = g_store ? g_store->path : "";
    g_store.reset();
    if (file.empty() || !SetAside(file, problem)) return UseMemory();
    Attach(file);
}

bool UsableKey(const std::string& key) {
    if (key.find('\0') == std::string::npos) return true;
    Report(LogLevel::Warning, "Preferences: a key containing a NUL character was ignored");
    return false;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs one prepared statement (a write is its own transaction); onRow sees the row when there
// is one. A statement that finds the file damaged is retried once on a fresh store.
template <class Bind, class OnRow>
void Run(const std::string& what, sqlite3_stmt* Store::*which, Bind&& bind, OnRow&& onRow) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Store* st = Current();
        if (!st) return;
        sqlite3_stmt* s = st->*which;
        bind(s);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) onRow(s);
        std::string error = sqlite3_errmsg(st->db);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
        if (IsDamage(rc) && attempt == 0) {
            Recover(error);
            continue;
        }
        Report(LogLevel::Error, fmt::format("Preferences: could not {} ({})", what, error));
        return;
    }
}

// Hands the stored value to `read` only when it was written as storage class `type`.
template <class F>
void Get(const std::string& key, int type, F&& read) {
    if (!UsableKey(key)) return;
    Run(
        "read \"" + key + "\"", &Store::get, [&](sqlite3_stmt* s) { BindText(s, 1, key); },
        [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) == type) read(s);
        });
}

template <class Bind>
void Put(const std::string& key, Bind&& bindValue) {
    if (!UsableKey(key)) return;
    Run(
        "save \"" + key + "\"", &Store::put,
        [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            bindValue(s);
        },
        [](sqlite3_stmt*) {});
}

}  // namespace

void PlayerPrefs::Open(const std::string& dataDir) {
    OpenAt(dataDir);
}

void PlayerPrefs::Close() {
    g_store.reset();
}

bool PlayerPrefs::IsOpen() {
    return g_store != nullptr;
}

std::string PlayerPrefs::path() {
    return g_store ? g_store->path : "";
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    Get(key, SQLITE_INTEGER, [&](sqlite3_stmt* s) {
        sqlite3_int64 v = sqlite3_column_int64(s, 0);
        if (v >= INT_MIN && v <= INT_MAX) defaultValue = static_cast<int>(v);
    });
    return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Put(key, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    Get(key, SQLITE_FLOAT,
        [&](sqlite3_stmt* s) { defaultValue = static_cast<float>(sqlite3_column_double(s, 0)); });
    return defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    // SQLite would store NaN as NULL, which is no float at all.
    if (std::isnan(value)) {
        Report(
            LogLevel::Warning,
            fmt::format("Preferences: SetFloat(\"{}\") was given NaN; the old value is kept", key));
        return;
    }
    Put(key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string result = defaultValue;
    Get(key, SQLITE_TEXT, [&](sqlite3_stmt* s) { result = ColumnText(s, 0); });
    return result;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Put(key, [&](sqlite3_stmt* s) { BindText(s, 2, value); });
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (!UsableKey(key)) return false;
    bool found = false;
    Run(
        "read \"" + key + "\"", &Store::has, [&](sqlite3_stmt* s) { BindText(s, 1, key); },
        [&](sqlite3_stmt*) { found = true; });
    return found;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (!UsableKey(key)) return;
    Run(
        "delete \"" + key + "\"", &Store::erase, [&](sqlite3_stmt* s) { BindText(s, 1, key); },
        [](sqlite3_stmt*) {});
}

void PlayerPrefs::DeleteAll() {
    Run(
        "delete all preferences", &Store::eraseAll, [](sqlite3_stmt*) {}, [](sqlite3_stmt*) {});
}

}  // namespace sf
