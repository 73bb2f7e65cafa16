#pragma once
// Settings of the outside services, not content: the privacy pages, the cross-promotion list,
// the store page, the web limits and the ad accounts. They live in one file,
// assets/Settings/Services.json; a Services.json in the player's data folder overrides it
// entry by entry (same layout, only the entries it names). A value of the wrong type is
// logged by its name and the default is kept.
#include <string>

#include "services/ad_accounts.h"

namespace sf {

struct PrivacyPages {
    std::string maker, google, chartboost, vungle, applovin, flurry, engineAds;
};

struct ServicesSettings {
    PrivacyPages privacyPages;
    std::string moreAppsListUrl;
    std::string reviewStoreUrl;
    double webTimeoutSeconds = 10.0;
    size_t listMaxBytes = 256 * 1024;
    size_t pictureMaxBytes = 2 * 1024 * 1024;
    AdAccounts adAccounts;

    // Read fresh each time: the files are small and an edited override counts at once.
    static ServicesSettings Load();
    static std::string DefaultsFile();  // assets/Settings/Services.json
    static std::string OverrideFile();  // <data folder>/Services.json
};

}  // namespace sf
