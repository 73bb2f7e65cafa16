#pragma once
// Smooth two-dimensional gradient noise, as flickering lights and drifting things want it:
// the same point always gives the same value, neighbouring points give near values, and the
// result lies in about [0, 1] (0.5 on whole-number points).
namespace sf {

float PerlinNoise(float x, float y);

// The noise along one row, x held: what depends on x alone is worked out once, and At(y) is
// PerlinNoise(x, y) bit for bit.
class PerlinRow {
  public:
    explicit PerlinRow(float x = 0.0f);
    float x() const { return x_; }
    float At(float y) const;

  private:
    float x_, xf_, u_;
    int column0_, column1_;  // the permutation's entries for the two whole columns around x
};

}  // namespace sf
