#pragma once
// Graphics quality: six named levels, each a preset of the settings below. Choosing a level
// applies its preset; any setting may then be changed on its own, and keeps its value until the
// next level change. The renderer and the window frontend read these each frame and clamp
// what they cannot do (e.g. an anti-aliasing sample count the display does not offer).
#include <string>
#include <string_view>
#include <vector>

namespace sf {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
enum class ShadowProjection { CloseFit = 0, StableFit = 1 };
enum class SkinWeights { OneBone = 1, TwoBones = 2, FourBones = 4, Unlimited = 255 };
using BlendWeights = SkinWeights;
enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };

struct QualityLevel {
    std::string_view name;
    int pixelLightCount;
    ShadowQuality shadows;
    ShadowResolution shadowResolution;
    ShadowProjection shadowProjection;
    float shadowDistance;  // world units from the camera
    int shadowCascades;    // 0 or 1 (one cascade), 2 or 4
    SkinWeights skinWeights;
    int masterTextureLimit;  // mip levels dropped: 0 full resolution, 1 half, 2 quarter...
    AnisotropicFiltering anisotropicFiltering;
    int antiAliasing;  // samples: 0 (off), 2, 4 or 8
    int vSyncCount;    // 0 off, else present every n-th vertical blank
    float lodBias;
    bool softParticles;
};

inline constexpr QualityLevel kQualityLevels[] = {
    {"Very Low", 0, ShadowQuality::Disable, ShadowResolution::Low, ShadowProjection::StableFit,
     15.0f, 1, SkinWeights::OneBone, 1, AnisotropicFiltering::Disable, 0, 0, 0.3f, false},
    {"Low", 0, ShadowQuality::Disable, ShadowResolution::Low, ShadowProjection::StableFit, 20.0f, 1,
     SkinWeights::TwoBones, 0, AnisotropicFiltering::Disable, 0, 0, 0.4f, false},
    {"Medium", 1, ShadowQuality::HardOnly, ShadowResolution::Low, ShadowProjection::StableFit,
     20.0f, 1, SkinWeights::TwoBones, 0, AnisotropicFiltering::Enable, 0, 1, 0.7f, false},
    {"High", 2, ShadowQuality::All, ShadowResolution::Medium, ShadowProjection::StableFit, 100.0f, 2,
     SkinWeights::TwoBones, 0, AnisotropicFiltering::Enable, 2, 1, 1.0f, true},
    {"Very High", 3, ShadowQuality::All, ShadowResolution::High, ShadowProjection::StableFit, 120.0f,
     2, SkinWeights::FourBones, 0, AnisotropicFiltering::ForceEnable, 4, 1, 1.5f, true},
    {"Ultra", 4, ShadowQuality::All, ShadowResolution::VeryHigh, ShadowProjection::StableFit,
     150.0f, 4, SkinWeights::FourBones, 0, AnisotropicFiltering::ForceEnable, 8, 1, 2.0f, true},
};

class QualitySettings {
    static constexpr const QualityLevel& kStart = kQualityLevels[3];  // "High"

  public:
    static constexpr int kDefaultLevel = 3;

    static inline int pixelLightCount = kStart.pixelLightCount;
    static inline ShadowQuality shadows = kStart.shadows;
    static inline ShadowResolution shadowResolution = kStart.shadowResolution;
    static inline ShadowProjection shadowProjection = kStart.shadowProjection;
    static inline float shadowDistance = kStart.shadowDistance;
    static inline int shadowCascades = kStart.shadowCascades;
    static inline SkinWeights skinWeights = kStart.skinWeights;
    static inline SkinWeights& blendWeights = skinWeights;  // the older name
    static inline int masterTextureLimit = kStart.masterTextureLimit;
    static inline AnisotropicFiltering anisotropicFiltering = kStart.anisotropicFiltering;
    static inline int antiAliasing = kStart.antiAliasing;
    static inline int vSyncCount = kStart.vSyncCount;
    static inline float lodBias = kStart.lodBias;
    static inline bool softParticles = kStart.softParticles;

    static const std::vector<std::string>& names();
    // The share of their particles effects emit at the current level: fewer at low levels.
    static float particleDensity();
    static int GetQualityLevel() { return level_; }
    // Applies the level's preset. Without applyExpensiveChanges the anti-aliasing, which makes
    // the frontend rebuild its frame buffers, is left as it is. A level out of range is an
    // error line and changes nothing.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);
    // The default level with its preset.
    static void Reset() { SetQualityLevel(kDefaultLevel, true); }

  private:
    static inline int level_ = kDefaultLevel;
};

}  // namespace sf
