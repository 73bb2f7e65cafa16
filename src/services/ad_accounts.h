#pragma once
// The two publisher accounts the ad services may run under. Their keys belong to the
// publishers and are settings (assets/Settings/AdAccounts.json, or the file named by
// $STICKFIELD_AD_ACCOUNTS), never part of the code; a missing or malformed value is logged
// by its name only and left empty.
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
    static AdAccounts Load();
};

}  // namespace sf
