#pragma once
// `stickfield campaign`: castle battles of the campaign played headless with the real scene,
// one location or the whole campaign in table order, one JSON line per battle.
#include <string>

#include "app/game_session.h"

namespace CLI {
class App;
}

namespace sf {

struct CampaignOptions {
    SessionOptions session;
    std::string location;  // "Z_I"; empty: the whole campaign
    std::string player = "auto";
    std::string eventsFile;
    double maxSeconds = 900.0;  // game seconds a battle may take
};

CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& options);
int RunCampaign(const CampaignOptions& options);

}  // namespace sf
