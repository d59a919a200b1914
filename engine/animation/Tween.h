#pragma once
// Tweens: a value driven from its current value to a target over a duration, through a
// getter and a setter, on the world's game clock. Made through the Tweens facade; owned by
// the world's TweenSystem, which advances them after the frame's updates.
//
// Lifetime: a tween given a target (SetTarget, or any of the DO... shortcuts) is killed,
// without OnComplete, as soon as that component or object is destroyed, and is paused
// (its clock stops) while the target's object is inactive in the hierarchy. A finished
// tween is removed; keep a TweenHandle, never a Tween&, across frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/animation/Ease.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class World;
class TweenSystem;

enum class LoopType {
  Restart,  // every loop plays from the start value again
  Yoyo,     // odd loops play backwards
};

using TweenId = std::variant<std::monostate, int, std::string>;

// A weak handle: stays valid to ask about after its tween is gone.
struct TweenHandle {
  uint64_t serial = 0;
  explicit operator bool() const { return serial != 0; }
};

class Tween {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease);
  // Seconds of game time before the first loop starts; not repeated by loops.
  Tween& SetDelay(float seconds);
  // loops: how many times to play, -1 for ever (inside a sequence, -1 plays once).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetId(int id);
  Tween& SetId(std::string id);
  Tween& SetTarget(Component* target);
  Tween& SetTarget(GameObject* target);
  // true: runs on unscaled (real) time instead of game time.
  Tween& SetUpdate(bool ignoreTimeScale);
  // Runs once, when the last loop ends (never for endless loops unless completed by Kill).
  Tween& OnComplete(std::function<void()> callback);
  // Tweens play as soon as they are made; kept so call sites read naturally.
  Tween& Play() { return *this; }

  // complete: first jump to the end state and run OnComplete.
  void Kill(bool complete = false);

  bool IsActive() const { return !killed_; }
  bool IsComplete() const { return completed_; }
  // Seconds of one loop (a sequence: of its whole timeline), without delay.
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  // Seconds from start to end with delay and every loop; -1 when endless.
  float fullDuration() const;
  // Seconds advanced so far, delay included.
  double elapsed() const { return elapsed_; }
  const TweenId& id() const { return id_; }
  TweenHandle handle() const { return {serial_}; }

 protected:
  Tween() = default;
  // Shows the state at progress p of one loop (0 start, 1 end; eased, so Back overshoots).
  virtual void Apply(float p) = 0;
  // The tween starts (its delay is over) for the first time.
  virtual void OnStart() {}
  virtual bool TargetsAlive() const;
  float duration_ = 0;

 private:
  friend class TweenSystem;
  friend class Sequence;

  // Moves to t seconds after the tween was made (delay included) and shows that state.
  void Goto(double t);
  float LoopEndProgress(int loop) const;
  bool TargetActive() const;

  Ease ease_ = Ease::OutQuad;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  TweenId id_;
  Ref<Object> target_;
  bool hasTarget_ = false;
  bool ignoreTimeScale_ = false;
  std::function<void()> onComplete_;

  TweenSystem* system_ = nullptr;
  uint64_t serial_ = 0;
  int bornFrame_ = 0;
  double elapsed_ = 0;
  int lastLoop_ = -1;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool owned_ = false;  // appended into a sequence
};

// A tween of a float or a vector through a getter and a setter. The start value is read
// when the tween starts (after its delay).
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration);
  // Starts from this value instead of the one read at start.
  ValueTween& From(T from);
  const T& endValue() const { return to_; }

 protected:
  void Apply(float p) override;
  void OnStart() override;

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T from_{};
  T to_;
  bool fixedFrom_ = false;
};

// Tweens laid on one timeline. Appended tweens belong to the sequence from then on.
class Sequence final : public Tween {
 public:
  // After everything so far.
  Sequence& Append(Tween& tween);
  // A gap of this many seconds after everything so far.
  Sequence& AppendInterval(float seconds);
  // At the same start as the last appended or inserted tween.
  Sequence& Join(Tween& tween);
  // At an absolute time on the timeline.
  Sequence& Insert(float atSeconds, Tween& tween);

 protected:
  void Apply(float p) override;
  bool TargetsAlive() const override;

 private:
  friend class TweenSystem;
  struct Entry {
    std::unique_ptr<Tween> tween;
    float start = 0;
    double lastT = -1;  // last time shown, -1 before it was ever shown
  };
  void Add(float start, Tween& tween);
  std::vector<Entry> entries_;
  float lastStart_ = 0;
  float lastPosition_ = 0;
};

struct TweenSettings {
  int capacity = 200;  // tweens kept without reallocating
  Ease defaultEase = Ease::OutQuad;
};

// The current world's tweens.
class Tweens {
 public:
  // Applies settings the first time in a world; later calls change nothing and return false.
  static bool Init(const TweenSettings& settings = {});

  static ValueTween<float>& To(std::function<float()> getter, std::function<void(const float&)> setter, float to,
                               float duration);
  static ValueTween<Vector2>& To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                                 Vector2 to, float duration);
  static ValueTween<Vector3>& To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                 Vector3 to, float duration);
  static Sequence& MakeSequence();

  // Kills running top-level tweens with this id; returns how many.
  static int Kill(const TweenId& id, bool complete = false);
  static int Kill(const char* id, bool complete = false) { return Kill(TweenId{std::string(id)}, complete); }
  static int KillAll(bool complete = false);
  static bool IsActive(TweenHandle handle);
  static bool IsTweening(const TweenId& id);
  static int PlayingCount();
};

// Transform shortcuts; each tween targets the transform's object.
ValueTween<Vector3>& DOMove(Transform& t, Vector3 to, float duration);
ValueTween<Vector3>& DOLocalMove(Transform& t, Vector3 to, float duration);
ValueTween<Vector3>& DOScale(Transform& t, Vector3 to, float duration);
ValueTween<Vector3>& DOScale(Transform& t, float to, float duration);

}  // namespace engine
