#pragma once
// SaberHum: the lit blade's hum, looped on its object while the component is enabled. Every
// frame it measures how fast a point of the blade moves in its parent's space (the hand or body
// holding it: being carried along is not a swing), in real time (slow motion leaves the hum
// alive), and raises the hum's pitch and volume with that speed. A move faster than
// swingSpeed whooshes once; the next whoosh waits until the blade has slowed below half of it.
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

struct SaberHumSettings {
  float idleVolume = 0.35f;   // of the hum's mix level, blade at rest
  float fullVolume = 1.0f;    // at fullSpeed and above
  float idlePitch = 1.0f;     // playback rate at rest
  float fullPitch = 1.5f;     // at fullSpeed and above (1.5: a fifth up)
  float fullSpeed = 10;       // units per second
  float smoothing = 0.05f;    // seconds for the measured speed to cover 63 % of a change
  float swingSpeed = 6;       // units per second; 0 never whooshes
  float teleportSpeed = 200;  // units per second; faster is a jump (a reset, a new pose), not a move
};

class SaberHum : public engine::Component {
 public:
  SaberHumSettings settings;
  // The point measured, in the object's own space: the tip of a blade moves fastest.
  engine::Vector3 tipOffset{0, 0, 0};

  // Smoothed speed of the point, units per real second.
  float speed() const { return speed_; }
  // What the hum plays at now: pitch (playback rate) and volume relative to its mix level.
  float pitch() const { return pitch_; }
  float volume() const { return volume_; }
  engine::VoiceHandle voice() const { return voice_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateTick() override;

 private:
  void StartHum();

  engine::VoiceHandle voice_;
  engine::Vector3 last_{0, 0, 0};
  bool measured_ = false, armed_ = true;
  float speed_ = 0, pitch_ = 1, volume_ = 0;
};
