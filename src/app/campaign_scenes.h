#pragma once
// The scenes around the battles: the main menu, the campaign map and the outros.
namespace sf {
void RegisterCampaignScenes();
}  // namespace sf
