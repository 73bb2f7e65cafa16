#pragma once
// Smooth two-dimensional gradient noise, as flickering lights and drifting things want it:
// the same point always gives the same value, neighbouring points give near values, and the
// result lies in about [0, 1] (0.5 on whole-number points).
namespace sf {

float PerlinNoise(float x, float y);

}  // namespace sf
