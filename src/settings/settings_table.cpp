/*
 * Builds one table in which each entry ties a store key to closures that read a setting, put a
 * stored value into effect and read its control back. Graphics makes the entries whose value comes
 * from the renderer's state, FromSlider those whose value comes from the slider. Build lines them
 * up, SettingEntries keeps the result and FindSetting searches it by key. The entries hold no
 * Settings object: callers pass one in with each call, and a member pointer picks the control out
 * of it.
 */
#include "settings/settings_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "camera/cam_controller.h"
#include "platform/audio/audio_listener.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "settings/settings.h"

namespace sf {

namespace {

using Slot = Ref<Slider> Settings::*;
using List = Ref<Dropdown> Settings::*;

// The drop-downs' rows, top to bottom, and the setting value each row stands for.
constexpr int kQualityRows[] = {0, 1, 2, 3, 4, 5};
// The one list whose values differ from their row numbers: row 3 stands for 8, and a stored 3
// matches no row.
constexpr int kAntiAliasingRows[] = {0, 2, 4, 8};
constexpr int kVsyncRows[] = {0, 1, 2};
constexpr int kTextureRows[] = {0, 1, 2, 3};
constexpr int kCascadeRows[] = {0, 1, 2};  // stored as cascades / 2
constexpr int kBlendRows[] = {0, 1, 2};    // one, two, four bones
constexpr int kAnisotropicRows[] = {0, 1, 2};
constexpr int kProjectionRows[] = {0, 1};

// Turns the selected row into its setting value. A missing drop-down or a selection outside the
// list gives an empty result, so the array is never indexed out of range; N follows the list's own
// length.
template <size_t N>
std::optional<float> RowValue(const Settings& s, List list, const int (&rows)[N]) {
    const Dropdown* d = (s.*list).get();
    if (!d || d->value() < 0 || d->value() >= static_cast<int>(N)) return std::nullopt;
    return static_cast<float>(rows[d->value()]);
}

template <size_t N>
bool IsRow(int value, const int (&rows)[N]) {
    return std::find(std::begin(rows), std::end(rows), value) != std::end(rows);
}

// The reverse of RowValue: for anti-aliasing, value 4 is found at offset 2, so row 2 is selected.
// A value not in the list leaves the selection as it was.
template <size_t N>
void ShowRow(Settings& s, List list, const int (&rows)[N], int value) {
    Dropdown* d = (s.*list).get();
    const auto* it = std::find(std::begin(rows), std::end(rows), value);
    if (d && it != std::end(rows))
        d->SetValueWithoutNotify(static_cast<int>(it - std::begin(rows)));
}

// With `whole` the fraction is dropped toward zero, so a slider at 79.9 reads as 79.
std::optional<float> SliderValue(const Settings& s, Slot slot, bool whole) {
    const Slider* sl = (s.*slot).get();
    if (!sl) return std::nullopt;
    return whole ? std::trunc(sl->value()) : sl->value();
}

void ShowSlider(Settings& s, Slot slot, float v) {
    if (Slider* sl = (s.*slot).get()) sl->SetValueWithoutNotify(v);
}

// A setting the renderer holds, chosen from a drop-down.
template <size_t N>
SettingEntry Graphics(const char* key, List list, const int (&rows)[N], int (*now)(),
                      void (*set)(int)) {
    // Serves as both inEffect and current, so the reset writes what the renderer uses even when
    // the drop-down shows something else or is missing.
    const auto value = [now]() -> std::optional<float> {
        if (now() < 0) return std::nullopt;  // nothing the list names
        return static_cast<float>(now());
    };
    // The initialisers follow the field order of SettingEntry. The lambdas keep a reference to
    // `rows`, so the array must outlive the table; the lists at namespace scope do.
    return {key,
            false,
            value,
            [value](const Settings&) { return value(); },
            [list, &rows, set](Settings& s, float v) {
                const int value = static_cast<int>(v);
                // Checked before `set`, because setters may rely on getting a listed value: the
                // one for blendWeights uses it as an array index.
                if (!IsRow(value, rows)) return;  // a value no row offers leaves the setting
                set(value);
                ShowRow(s, list, rows, value);
            },
            [list, &rows](const Settings& s) { return RowValue(s, list, rows); }};
}

// A setting whose slider holds its value; `whole` for the store's integers.
SettingEntry FromSlider(const char* key, Slot slot, bool whole, void (*set)(float)) {
    // inEffect stays null here, so callers have to test it before calling: an empty std::function
    // throws. current and shown are the same reading of the slider.
    return {key,
            !whole,
            nullptr,
            [slot, whole](const Settings& s) { return SliderValue(s, slot, whole); },
            [slot, set](Settings& s, float v) {
                set(v);
                ShowSlider(s, slot, v);
            },
            [slot, whole](const Settings& s) { return SliderValue(s, slot, whole); }};
}

// The order matters when entries are applied one after another: a quality level brings a preset
// that sets other entries' values too, so it comes first and the later entries override the
// preset.
std::vector<SettingEntry> Build() {
    using Q = QualitySettings;
    std::vector<SettingEntry> t;
    t.push_back(Graphics(
        "QualityLevel", &Settings::qualityDropdown, kQualityRows,
        [] { return Q::GetQualityLevel(); },
        [](int v) {
            // Setting the level already in use is skipped, so its preset is not laid again over
            // values chosen one by one.
            if (v != Q::GetQualityLevel()) Q::SetQualityLevel(v, true);
        }));
    t.push_back(Graphics(
        "AntiAliasing", &Settings::antiAliasingDropdown, kAntiAliasingRows,
        [] { return Q::antiAliasing; }, [](int v) { Q::antiAliasing = v; }));
    t.push_back(Graphics(
        "Vsync", &Settings::VsyncDropdown, kVsyncRows, [] { return Q::vSyncCount; },
        [](int v) { Q::vSyncCount = v; }));
    t.push_back(Graphics(
        "textureQuality", &Settings::textureQualityDropdown, kTextureRows,
        [] { return Q::masterTextureLimit; }, [](int v) { Q::masterTextureLimit = v; }));
    // One slider value fills red, green and blue alike, which gives a grey light: 0.5 becomes
    // {0.5, 0.5, 0.5, 1}.
    t.push_back(FromSlider("ambientLight", &Settings::brightnessSlider, false, [](float v) {
        RenderSettings::ambientLight = {v, v, v, 1.0f};
    }));
    t.push_back(FromSlider("volume", &Settings::volumeSlider, false,
                           [](float v) { AudioListener::volume = std::clamp(v, 0.0f, 1.0f); }));
    // Needs more than FromSlider gives: the distance has a slider, but a quality preset also
    // changes it, so inEffect is added by hand. It truncates like the slider reading, so 120.7 in
    // the renderer is reported as 120.
    SettingEntry shadowDistance =
        FromSlider("shadowDistance", &Settings::shadowDistanceSlider, true,
                   [](float v) { Q::shadowDistance = std::max(0.0f, v); });
    shadowDistance.inEffect = [] { return std::optional<float>(std::trunc(Q::shadowDistance)); };
    t.push_back(shadowDistance);
    // Halved on reading and doubled on applying: 4 cascades are stored as 2, and a stored 1 sets 2
    // cascades.
    t.push_back(Graphics(
        "shadowCascades", &Settings::shadowCascadesDropdown, kCascadeRows,
        [] { return Q::shadowCascades / 2; }, [](int v) { Q::shadowCascades = v * 2; }));
    t.push_back(FromSlider("camMoveSpeed", &Settings::camMoveSpeedSlider, false,
                           [](float v) { CamController::movespeed = v; }));
    t.push_back(FromSlider("camZoomSpeed", &Settings::camZoomSpeedSlider, false,
                           [](float v) { CamController::zoomSpeed = v; }));
    t.push_back(FromSlider("camMouseSensitivity", &Settings::camMouseSensitivitySlider, false,
                           [](float v) { CamController::mouseSensitivity = v; }));
    t.push_back(FromSlider("camClampAngle", &Settings::camClampAngleSlider, false,
                           [](float v) { CamController::clampAngle = v; }));
    SettingEntry blend = Graphics(
        "blendWeights", &Settings::blendWeightsDropdown, kBlendRows,
        [] {
            switch (Q::skinWeights) {
                case SkinWeights::OneBone:
                    return 0;
                case SkinWeights::TwoBones:
                    return 1;
                case SkinWeights::FourBones:
                    return 2;
                default:
                    return -1;  // other weights are written as nothing at all
            }
        },
        [](int v) {
            constexpr SkinWeights kBones[] = {SkinWeights::OneBone, SkinWeights::TwoBones,
                                              SkinWeights::FourBones};
            // No range check is needed here: Graphics lets through only values in kBlendRows,
            // which are 0 to 2. A longer list would need a longer kBones.
            Q::skinWeights = kBones[v];
        });
    t.push_back(blend);
    // The enum is cast straight to and from the stored number, so its enumerators must keep the
    // numeric values that the rows list. The same holds for shadowProjection below.
    t.push_back(Graphics(
        "anisotropicFiltering", &Settings::anisotropicFilteringDropdown, kAnisotropicRows,
        [] { return static_cast<int>(Q::anisotropicFiltering); },
        [](int v) { Q::anisotropicFiltering = static_cast<AnisotropicFiltering>(v); }));
    t.push_back(Graphics(
        "shadowProjection", &Settings::shadowProjectionDropdown, kProjectionRows,
        [] { return static_cast<int>(Q::shadowProjection); },
        [](int v) { Q::shadowProjection = static_cast<ShadowProjection>(v); }));
    return t;
}

}  // namespace

// Built on the first call and kept unchanged until the program ends, so pointers into the table
// stay valid.
const std::vector<SettingEntry>& SettingEntries() {
    static const std::vector<SettingEntry> table = Build();
    return table;
}

// Compares the text of the keys, case included, in a linear scan.
const SettingEntry* FindSetting(std::string_view key) {
    for (const SettingEntry& e : SettingEntries())
        if (key == e.key) return &e;
    return nullptr;
}

}  // namespace sf
