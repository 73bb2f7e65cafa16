#include "services/services_settings.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace sf {
namespace {

// The settings are read again each time a service needs them, so a file's fault is told once
// for as long as the file stays as it is: `stamp` names the file and its contents.
void WarnOnce(const std::string& stamp, const std::string& text) {
    static std::set<std::string> told;
    if (told.insert(stamp + '\n' + text).second) Log::Warning(text);
}

struct SettingsFile {
    nlohmann::json doc = nlohmann::json::object();
    std::string path;
    std::string stamp;
};

// The file's document, or nothing (with a log line when it exists but cannot be read).
SettingsFile ReadFile(const std::string& path, bool mustExist) {
    SettingsFile f;
    f.path = f.stamp = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (mustExist)
            WarnOnce(f.stamp, "services settings " + path + " is missing; defaults apply");
        return f;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f.stamp +=
        '\n' + std::to_string(text.size()) + ':' + std::to_string(std::hash<std::string>{}(text));
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (j.is_object()) {
            f.doc = std::move(j);
            return f;
        }
        WarnOnce(f.stamp, "services settings " + path + " is not a JSON object and is ignored");
    } catch (const nlohmann::json::exception&) {
        WarnOnce(f.stamp, "services settings " + path + " is not valid JSON and is ignored");
    }
    return f;
}

template <class T>
void Take(const SettingsFile& f, const char* section, const char* key, T& out) {
    const nlohmann::json& j = f.doc;
    if (!j.contains(section) || !j[section].is_object() || !j[section].contains(key)) return;
    const auto& v = j[section][key];
    try {
        if constexpr (std::is_same_v<T, size_t>) {
            if (!v.is_number_unsigned()) throw nlohmann::json::type_error::create(302, "", &v);
        }
        out = v.get<T>();
    } catch (const nlohmann::json::exception&) {
        WarnOnce(f.stamp,
                 fmt::format("services settings {}: {}.{} has the wrong type; the default is kept",
                             f.path, section, key));
    }
}

}  // namespace

std::string ServicesSettings::DefaultsFile() {
    return Application::assetsPath() + "/Settings/Services.json";
}

std::string ServicesSettings::OverrideFile() {
    return Application::persistentDataPath() + "/Services.json";
}

namespace {

// Takes the entries `j` gives; a missing or unusable one keeps what `s` holds.
void Apply(const SettingsFile& j, const std::string& source, ServicesSettings& s) {
    PrivacyPages& p = s.privacyPages;
    Take(j, "privacyPages", "maker", p.maker);
    Take(j, "privacyPages", "google", p.google);
    Take(j, "privacyPages", "chartboost", p.chartboost);
    Take(j, "privacyPages", "vungle", p.vungle);
    Take(j, "privacyPages", "applovin", p.applovin);
    Take(j, "privacyPages", "flurry", p.flurry);
    Take(j, "privacyPages", "engineAds", p.engineAds);
    Take(j, "moreApps", "listUrl", s.moreAppsListUrl);
    Take(j, "review", "storeUrl", s.reviewStoreUrl);
    Take(j, "web", "timeoutSeconds", s.webTimeoutSeconds);
    Take(j, "web", "listMaxBytes", s.listMaxBytes);
    Take(j, "web", "pictureMaxBytes", s.pictureMaxBytes);
    if (j.doc.contains("adAccounts")) AdAccounts::Apply(j.doc["adAccounts"], source, s.adAccounts);
}

}  // namespace

ServicesSettings ServicesSettings::Load() {
    ServicesSettings s;
    Apply(ReadFile(DefaultsFile(), true), DefaultsFile(), s);
    Apply(ReadFile(OverrideFile(), false), OverrideFile(), s);
    return s;
}

}  // namespace sf
