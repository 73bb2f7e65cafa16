#pragma once
// The two publisher accounts the ad services may run under. Their keys belong to the
// publishers and are settings (the "adAccounts" entry of the services settings), never part
// of the code; a missing or malformed value is logged by its name only and left empty.
#include <nlohmann/json.hpp>
#include <string>

namespace sf {

struct AdAccount {
    std::string label;
    std::string chartboostAppId;         // 24 lowercase hexadecimal digits
    std::string chartboostAppSignature;  // 40 lowercase hexadecimal digits
    std::string applovinSdkKey;          // 86 letters, digits, '-' or '_'
};

struct AdAccounts {
    AdAccount maker{"Kestrelbay GooglePlay", "", "", ""};
    AdAccount partner{"Corvanel GooglePlay", "", "", ""};
    // Takes the valid values of an "adAccounts" entry; `source` names the file in log lines.
    static void Apply(const nlohmann::json& entry, const std::string& source, AdAccounts& into);
    static AdAccounts Load();
};

}  // namespace sf
