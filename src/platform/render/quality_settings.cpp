/*
 * Applies quality presets: SetQualityLevel copies one row of kQualityLevels into the static
 * settings, and the other level changes go through it. The current index alone picks the particle
 * density.
 */
#include "platform/render/quality_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/core/log.h"

namespace sf {

namespace {
constexpr int kLevels = static_cast<int>(std::size(kQualityLevels));
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const auto& l : kQualityLevels) v.emplace_back(l.name);
        return v;
    }();
    return n;
}

float QualitySettings::particleDensity() {
    // One entry per level: a row added to kQualityLevels without its density here would get zero,
    // so effects would emit nothing.
    constexpr float kDensity[kLevels] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
    return kDensity[std::clamp(level_, 0, kLevels - 1)];
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= kLevels) {
        Log::Error(fmt::format("QualitySettings: no quality level {} (there are 0 to {})", index,
                               kLevels - 1));
        return;
    }
    const QualityLevel& q = kQualityLevels[index];
    level_ = index;
    pixelLightCount = q.pixelLightCount;
    shadows = q.shadows;
    shadowResolution = q.shadowResolution;
    shadowProjection = q.shadowProjection;
    shadowDistance = q.shadowDistance;
    shadowCascades = q.shadowCascades;
    skinWeights = q.skinWeights;
    masterTextureLimit = q.masterTextureLimit;
    anisotropicFiltering = q.anisotropicFiltering;
    // level_ moves either way: going from High to Ultra without the expensive changes leaves
    // antiAliasing at 2, not 8.
    if (applyExpensiveChanges) antiAliasing = q.antiAliasing;
    vSyncCount = q.vSyncCount;
    lodBias = q.lodBias;
    softParticles = q.softParticles;
}

void QualitySettings::IncreaseLevel(bool applyExpensiveChanges) {
    // At the top level the same preset is applied again, which undoes settings changed on their
    // own since.
    SetQualityLevel(std::min(level_ + 1, kLevels - 1), applyExpensiveChanges);
}

void QualitySettings::DecreaseLevel(bool applyExpensiveChanges) {
    SetQualityLevel(std::max(level_ - 1, 0), applyExpensiveChanges);
}

}  // namespace sf
