/*
 * Runs tweens by absolute time: the owning system hands Goto a growing clock, Goto turns it into a
 * loop and an eased progress, and the virtual Apply shows that progress. A ValueTween's Apply
 * interpolates and calls its setter; a Sequence's Apply turns progress into a timeline position
 * and calls Goto on its children, so nested timelines work the same way. The Tweens functions
 * forward to the TweenSystem of the current world, which must exist.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/animation/TweenSystem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// ---------------------------------------------------------------- Tween

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count means endless and is stored as -1; 0 is raised to 1, so loops_ is never 0.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetId(int id) {
  id_ = id;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::SetTarget(Component* target) {
  target_ = target;
  // Remembers that a target was given, because a null target_ alone could mean either no target or
  // a destroyed one.
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::SetTarget(GameObject* target) {
  target_ = target;
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

float Tween::fullDuration() const {
  // An endless tween inside a sequence counts as one play. With a delay of 0.5 and 3 loops of 2
  // seconds the result is 6.5.
  if (loops_ < 0 && !owned_) return -1;
  return delay_ + static_cast<float>(std::max(1, loops_)) * duration_;
}

// Loops count from zero: under Yoyo, loop 1 plays backwards and ends at 0, so a two-loop tween
// finishes on its start value.
float Tween::LoopEndProgress(int loop) const {
  return loopType_ == LoopType::Yoyo && loop % 2 == 1 ? 0.0f : 1.0f;
}

bool Tween::TargetsAlive() const { return !hasTarget_ || target_.get() != nullptr; }

bool Tween::TargetActive() const {
  if (!hasTarget_) return true;
  Object* o = target_.get();
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().activeInHierarchy();
  if (auto* g = dynamic_cast<GameObject*>(o)) return g->activeInHierarchy();
  return false;
}

void Tween::Goto(double time) {
  elapsed_ = time;
  const double t = time - delay_;
  if (t < 0) {
    // Rewound before its start by a parent sequence: show the start again.
    if (started_) {
      // Clearing completed_ lets OnComplete run again on the replay; started_ stays set, so the
      // start value read the first time is kept.
      completed_ = false;
      lastLoop_ = -1;
      Apply(Evaluate(ease_, 0));
    }
    return;
  }
  if (!started_) {
    started_ = true;
    OnStart();
  }
  const int loops = loops_ < 0 && owned_ ? 1 : loops_;
  const double d = duration_;
  // Frame times sum with float error: within kTimeEpsilon of an end counts as there.
  if (loops > 0 && (d <= 0 || t >= loops * d - kTimeEpsilon)) {
    lastLoop_ = loops - 1;
    Apply(LoopEndProgress(loops - 1));
    if (!completed_) {
      // Set before the callback so that a Kill(true) made from inside it does not run OnComplete
      // again.
      completed_ = true;
      if (onComplete_) {
        auto cb = onComplete_;  // the callback may kill or replace this tween
        cb();
      }
    }
    return;
  }
  completed_ = false;
  if (d <= 0) {
    Apply(1);
    return;
  }
  // With d = 1, a step from t = 0.9 to 1.1 first shows loop 0's end, then progress 0.1 of loop 1,
  // or 0.9 under Yoyo. The epsilon can round t up into the next loop, which makes t - loop * d
  // slightly negative, hence the max below.
  const int loop = static_cast<int>(std::floor((t + kTimeEpsilon) / d));
  // A frame that steps over a loop's end still shows that end, so nothing in a looping
  // sequence is skipped.
  if (lastLoop_ >= 0 && loop > lastLoop_) Apply(LoopEndProgress(lastLoop_));
  lastLoop_ = loop;
  float frac = std::max(0.0f, static_cast<float>((t - loop * d) / d));
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) frac = 1 - frac;
  Apply(Evaluate(ease_, frac));
}

void Tween::Kill(bool complete) {
  if (killed_ || owned_) return;
  if (complete && !completed_) {
    if (loops_ > 0) {
      Goto(fullDuration());
    } else {
      // Endless tweens have no final time, so they jump to the end of the current loop; before the
      // first loop lastLoop_ is -1 and loop 0 is used.
      Apply(LoopEndProgress(std::max(0, lastLoop_)));
      completed_ = true;
      if (onComplete_) {
        auto cb = onComplete_;
        cb();
      }
    }
  }
  killed_ = true;
}

// ---------------------------------------------------------------- ValueTween

template <class T>
ValueTween<T>::ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration)
    : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {
  assert(setter_ && "a tween needs a setter");
  duration_ = std::max(0.0f, duration);
}

template <class T>
ValueTween<T>& ValueTween<T>::From(T from) {
  from_ = from;
  fixedFrom_ = true;
  return *this;
}

template <class T>
void ValueTween<T>::OnStart() {
  // Runs once per tween, so replays inside a looping sequence start from the same value.
  if (!fixedFrom_ && getter_) from_ = getter_();
}

template <class T>
void ValueTween<T>::Apply(float p) {
  // p may leave 0..1: from 10 to 20, p = 1.1 sets 21.
  setter_(from_ + (to_ - from_) * p);
}

// The template bodies live in this source file, so a tween of another type needs its own
// instantiation here to link.
template class ValueTween<float>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;

// ---------------------------------------------------------------- Sequence

void Sequence::Add(float start, Tween& tween) {
  assert(system_ && "sequences are made through Tweens::MakeSequence");
  assert(!tween.owned_ && !tween.started_ && "a tween joins one sequence, before it starts");
  std::unique_ptr<Tween> p = system_->Release(tween);
  assert(p && "the tween belongs to another world");
  // Must precede fullDuration(), which gives -1 for an endless tween that is not owned.
  p->owned_ = true;
  lastStart_ = start;
  duration_ = std::max(duration_, start + p->fullDuration());
  entries_.push_back(Entry{std::move(p), start, -1});
}

Sequence& Sequence::Append(Tween& tween) {
  Add(duration_, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // Leaves lastStart_ alone, so a Join after a gap still starts with the previous tween.
  duration_ += std::max(0.0f, seconds);
  return *this;
}
Sequence& Sequence::Join(Tween& tween) {
  Add(lastStart_, tween);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween& tween) {
  Add(std::max(0.0f, atSeconds), tween);
  return *this;
}

bool Sequence::TargetsAlive() const {
  if (!Tween::TargetsAlive()) return false;
  for (const Entry& e : entries_)
    if (!e.tween->TargetsAlive()) return false;
  return true;
}

void Sequence::Apply(float p) {
  const float pos = std::clamp(p * duration_, 0.0f, duration_);
  const bool forward = pos >= lastPosition_;
  lastPosition_ = pos;
  auto show = [pos](Entry& e) {
    if (e.lastT < 0 && pos < e.start) return;  // not reached yet: leave its values alone
    // Child time is held within the child's own length: one that starts at 1 and lasts 2 seconds
    // gets 2 at position 4. The next check then skips it, so a finished child stops writing its
    // value.
    const double ct = std::clamp(static_cast<double>(pos) - e.start, 0.0, static_cast<double>(e.tween->fullDuration()));
    if (ct == e.lastT) return;
    e.lastT = ct;
    e.tween->Goto(ct);
  };
  // Backwards (a restart or a yoyo) rewinds later entries first, so earlier ones win.
  if (forward)
    for (Entry& e : entries_) show(e);
  else
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) show(*it);
}

// ---------------------------------------------------------------- facade

namespace {
TweenSystem& Sys() {
  World* w = World::Current();
  assert(w && "tweens need a current world");
  return w->System<TweenSystem>();
}
}  // namespace

bool Tweens::Init(const TweenSettings& settings) { return Sys().Init(settings); }

ValueTween<float>& Tweens::To(std::function<float()> getter, std::function<void(const float&)> setter, float to,
                              float duration) {
  return Sys().Make<ValueTween<float>>(std::move(getter), std::move(setter), to, duration);
}
ValueTween<Vector2>& Tweens::To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                                Vector2 to, float duration) {
  return Sys().Make<ValueTween<Vector2>>(std::move(getter), std::move(setter), to, duration);
}
ValueTween<Vector3>& Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                Vector3 to, float duration) {
  return Sys().Make<ValueTween<Vector3>>(std::move(getter), std::move(setter), to, duration);
}
Sequence& Tweens::MakeSequence() {
  // Make assigns the default ease while adopting, so the linear one has to be set afterwards.
  Sequence& s = Sys().Make<Sequence>();
  s.SetEase(Ease::Linear);  // a timeline runs evenly; its tweens carry their own eases
  return s;
}

int Tweens::Kill(const TweenId& id, bool complete) { return Sys().Kill(id, complete); }
int Tweens::KillAll(bool complete) { return Sys().KillAll(complete); }
bool Tweens::IsActive(TweenHandle handle) { return Sys().IsActive(handle); }
bool Tweens::IsTweening(const TweenId& id) { return Sys().IsTweening(id); }
int Tweens::PlayingCount() { return Sys().PlayingCount(); }

ValueTween<Vector3>& DOMove(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  auto& tw = Tweens::To([tr] { return tr->position(); }, [tr](const Vector3& v) { tr->SetPosition(v); }, to, duration);
  // The lambdas keep a bare Transform pointer; this target lets the system kill the tween once the
  // object is destroyed, before its next update.
  tw.SetTarget(&t.gameObject());
  return tw;
}
ValueTween<Vector3>& DOLocalMove(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  auto& tw = Tweens::To([tr] { return tr->localPosition(); }, [tr](const Vector3& v) { tr->SetLocalPosition(v); },
                        to, duration);
  tw.SetTarget(&t.gameObject());
  return tw;
}
ValueTween<Vector3>& DOScale(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  auto& tw =
      Tweens::To([tr] { return tr->localScale(); }, [tr](const Vector3& v) { tr->SetLocalScale(v); }, to, duration);
  tw.SetTarget(&t.gameObject());
  return tw;
}
ValueTween<Vector3>& DOScale(Transform& t, float to, float duration) { return DOScale(t, Vector3(to), duration); }

}  // namespace engine
