#pragma once
// Scalar helpers. Angles in degrees unless a name says radians.
namespace engine::mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped 0..1; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
// True when a and b differ by less than a small relative tolerance.
bool Approximately(float a, float b);
float Sign(float v);  // 1 for v >= 0, else -1
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest difference between two angles in degrees, -180..180.
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float SmoothStep(float from, float to, float t);
// The sRGB curve: a gamma-space value (a colour channel, an authored strength) in linear space.
float GammaToLinearSpace(float value);

}  // namespace engine::mathf
