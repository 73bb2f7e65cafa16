#pragma once
// Every stored setting of the settings menu, in the order the reset writes them: its key, the
// store's value kind, the value the reset writes (the renderer's state now, or the control's
// value), how a stored value is put into effect and onto its control, and the value the
// control shows.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace sf {

class Settings;

struct SettingEntry {
    const char* key;
    bool isFloat;
    // For the settings a quality level's preset sets: the value in effect in the renderer.
    std::function<std::optional<float>()> inEffect;
    // Empty when there is nothing to write (a skinning weight the list does not name).
    std::function<std::optional<float>(const Settings&)> current;
    std::function<void(Settings&, float)> apply;
    std::function<std::optional<float>(const Settings&)> shown;
};

const std::vector<SettingEntry>& SettingEntries();
const SettingEntry* FindSetting(std::string_view key);  // nullptr for an unknown key

}  // namespace sf
