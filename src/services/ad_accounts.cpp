/*
 * Fills the two publisher accounts from a settings entry that holds one JSON object per account.
 * Apply passes each object to Read, which tests every key against an exact length and alphabet
 * before it replaces the value already held. Load hands out the accounts the services settings
 * carry.
 */
#include "services/ad_accounts.h"

#include "platform/core/log.h"
#include "services/services_settings.h"

namespace sf {
namespace {

bool AllOf(const std::string& s, size_t length, bool (*ok)(char)) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}
bool LowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool KeyChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
}

void Read(const nlohmann::json& j, const char* profile, AdAccount& a, const std::string& file) {
    if (!j.contains(profile) || !j[profile].is_object()) return;
    const auto& p = j[profile];
    auto field = [&](const char* name, std::string& out, size_t len, bool (*ok)(char)) {
        if (!p.contains(name)) return;
        const std::string v = p[name].is_string() ? p[name].get<std::string>() : std::string();
        // An absent, non-string or empty value keeps the field as it was, without a log line. Only
        // a non-empty value of the wrong form is reported, by its name and not its content.
        if (v.empty()) return;
        if (AllOf(v, len, ok))
            out = v;
        else
            Log::Warning("ADS " + file + ": " + profile + "." + name +
                         " is malformed and is ignored");
    };
    // The label is free text, so it alone is taken without a length or alphabet test.
    if (p.contains("label") && p["label"].is_string()) a.label = p["label"].get<std::string>();
    field("chartboostAppId", a.chartboostAppId, 24, LowerHex);
    field("chartboostAppSignature", a.chartboostAppSignature, 40, LowerHex);
    field("applovinSdkKey", a.applovinSdkKey, 86, KeyChar);
}

}  // namespace

void AdAccounts::Apply(const nlohmann::json& entry, const std::string& source, AdAccounts& into) {
    if (!entry.is_object()) return;
    Read(entry, "maker", into.maker, source);
    Read(entry, "partner", into.partner, source);
}

AdAccounts AdAccounts::Load() {
    return ServicesSettings::Load().adAccounts;
}

}  // namespace sf
