#pragma once
// The camera rig and the sun. The follower moves the "CameraRig" object in world space after
// every update; the main camera and its shake sit on a child, so the shake's local jitter never
// fights the follower.
#include "engine/core/DataContract.h"
#include "engine/math/Color.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

class Tuning;

// The look of the main camera (tuning.json "CameraRig").
struct CameraRigDef {
  float pitch = 9;  // a gentle look down the road
  // A narrower lens than the engine's 60 brings the fight ahead closer.
  float fieldOfView = 50;
  // The sky matches the haze the scenery fades into.
  engine::Color backgroundColor = engine::Color::Hex(0x9ad6f5);
  // The post effects on the camera ("HVBloomEffect", "Fog"); --no-post turns both off for a run.
  bool bloom = true;
  bool fog = true;

  static void Describe(engine::Contract<CameraRigDef>& c) {
    c.Field("pitch", &CameraRigDef::pitch, {-89, 89}, "degrees", "how far the camera looks down")
        .Field("fieldOfView", &CameraRigDef::fieldOfView, {10, 120}, "degrees", "vertical field of view")
        .Field("backgroundColor", &CameraRigDef::backgroundColor, "", "the sky behind everything")
        .Field("bloom", &CameraRigDef::bloom, "", "bright and emissive colours glow")
        .Field("fog", &CameraRigDef::fog, "", "height fog hazes the distance and the horizon");
  }
};

// The height fog's material (tuning.json "Fog"), drawn by VerticalFog over the scene before the
// bloom. It starts a little ahead of the player, barely touches the fight and swallows the far
// hills into the sky's haze; it lies low, so the sky above the horizon stays clear.
struct FogDef {
  engine::Color color = engine::Color::Hex(0xc4e4f4);
  float startDistance = 60;
  float density = 0.008f;
  float opacity = 0.85f;
  float baseHeight = 0;
  float heightFalloff = 0.05f;
  float skyReach = 220;
  bool noise = false;
  bool distortion = false;

  static void Describe(engine::Contract<FogDef>& c) {
    c.Field("color", &FogDef::color, "", "the haze")
        .Field("startDistance", &FogDef::startDistance, {0, 1000}, "units", "distance from the eye where fog begins")
        .Field("density", &FogDef::density, {0, 1}, "per unit", "how fast fog thickens past the start")
        .Field("opacity", &FogDef::opacity, {0, 1}, "", "the most of a pixel the fog covers")
        .Field("baseHeight", &FogDef::baseHeight, {-100, 100}, "units", "height below which fog is thickest")
        .Field("heightFalloff", &FogDef::heightFalloff, {0, 10}, "per unit", "how fast fog thins above the base")
        .Field("skyReach", &FogDef::skyReach, {1, 1000}, "units", "how far along a sky ray its haze is taken")
        .Field("noise", &FogDef::noise, "", "fine grain in the haze (debug key R flips it)")
        .Field("distortion", &FogDef::distortion, "", "heat shimmer in the distance (debug key F flips it)");
  }
};

// The sun (tuning.json "Sun"): a warm afternoon light from behind the left shoulder, so
// shadows fall ahead and to the right where they read against the path; a sky-blue ambient
// keeps the shaded sides colourful.
struct SunDef {
  float pitch = 48;
  float yaw = 30;
  float intensity = 1;
  engine::Color color = engine::Color::Hex(0xfff1d8);
  engine::Color ambient = engine::Color::Hex(0x6a86a8);
  engine::Color rim = engine::Color::Hex(0xfff4e0);
  float shadowStrength = 0.6f;
  float shadowDistance = 45;

  static void Describe(engine::Contract<SunDef>& c) {
    c.Field("pitch", &SunDef::pitch, {-90, 90}, "degrees", "the sun's height above the horizon")
        .Field("yaw", &SunDef::yaw, {-360, 360}, "degrees", "the sun's bearing")
        .Field("intensity", &SunDef::intensity, {0, 10}, "", "brightness of the direct light")
        .Field("color", &SunDef::color, "", "colour of the direct light")
        .Field("ambient", &SunDef::ambient, "", "light on the shaded sides")
        .Field("rim", &SunDef::rim, "", "the edge light on silhouettes")
        .Field("shadowStrength", &SunDef::shadowStrength, {0, 1}, "", "how dark shadows are")
        .Field("shadowDistance", &SunDef::shadowDistance, {1, 500}, "units", "how far from the camera shadows reach");
  }
};

// "CameraRig" behind and above `target`, with "MainCamera" under it: the follower, the shake,
// the depth texture, then the post effects in drawing order (fog, bloom) and their debug keys.
// Returns the rig.
engine::GameObject* BuildCameraRig(engine::World& world, const Tuning& tuning, engine::GameObject* target);
// "Sun": the scene's one light, tuned, and the sunset animation the win plays.
void BuildSun(engine::World& world, const Tuning& tuning);
// A "Sun" object lit as `def` says, without animation (the demos' light too). Returns it.
engine::GameObject* AddSunLight(engine::World& world, const SunDef& def);

}  // namespace content
