#pragma once
// The player's preferences: ints, floats and texts under text keys, kept in one SQLite file in
// the data folder. Every write is its own transaction and is on disk (safe from a killed
// process) when the call returns, so Save() has nothing left to do.
//
// A key holds one value of one type. Writing another type replaces it; reading it as another
// type returns the default, exactly as for a missing key. HasKey is true whatever the type.
// Keys are any text except one containing a NUL character, which is refused with a warning.
//
// Nothing here throws. Failures are logged; a damaged or foreign file is moved aside to
// prefs.sqlite3.damaged-<time> (never deleted) and a fresh store is started. When no file can
// be used at all, the store lives in memory for the rest of the run.
#include <string>

namespace sf {

class PlayerPrefs {
  public:
    // Opens <dataDir>/prefs.sqlite3, creating the folder; an empty dataDir means the default.
    // Without a call, the first use opens Application::persistentDataPath().
    static void Open(const std::string& dataDir);
    static void Close();
    static bool IsOpen();
    // The file in use; empty when closed or when the store is held in memory.
    static std::string path();
    // The store's file name in the data folder; its journals are this name with a suffix.
    static constexpr const char* kFileName = "prefs.sqlite3";

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // NaN is refused with a warning and the old value is kept.
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save() {}
};

}  // namespace sf
