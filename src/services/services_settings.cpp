#include "services/services_settings.h"

#include <fstream>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace sf {
namespace {

// The file's document, or nothing (with a log line when it exists but cannot be read).
nlohmann::json ReadFile(const std::string& path, bool mustExist) {
    std::ifstream in(path);
    if (!in) {
        if (mustExist) Log::Warning("services settings " + path + " is missing; defaults apply");
        return nlohmann::json::object();
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (j.is_object()) return j;
        Log::Warning("services settings " + path + " is not a JSON object and is ignored");
    } catch (const nlohmann::json::exception&) {
        Log::Warning("services settings " + path + " is not valid JSON and is ignored");
    }
    return nlohmann::json::object();
}

template <class T>
void Take(const nlohmann::json& j, const char* section, const char* key, T& out) {
    if (!j.contains(section) || !j[section].is_object() || !j[section].contains(key)) return;
    const auto& v = j[section][key];
    try {
        if constexpr (std::is_same_v<T, size_t>) {
            if (!v.is_number_unsigned()) throw nlohmann::json::type_error::create(302, "", &v);
        }
        out = v.get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::Warning(fmt::format("services settings: {}.{} has the wrong type; the default is kept",
                                 section, key));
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
void Apply(const nlohmann::json& j, const std::string& source, ServicesSettings& s) {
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
    if (j.contains("adAccounts")) AdAccounts::Apply(j["adAccounts"], source, s.adAccounts);
}

}  // namespace

ServicesSettings ServicesSettings::Load() {
    ServicesSettings s;
    Apply(ReadFile(DefaultsFile(), true), DefaultsFile(), s);
    Apply(ReadFile(OverrideFile(), false), OverrideFile(), s);
    return s;
}

}  // namespace sf
