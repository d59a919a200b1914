#pragma once
// The one trace line of an enemy's death, written by every enemy kind once, where it dies:
//   {"kind":"kill","enemy":NAME,"type":"Shooter"|...,"cause":"deflection"|...}
// `type` is the kind's template path ("Shooter", "ShooterOnBox", "Runner", "SaberBoss",
// "Enemy", "BossEnemy"); the cause is what killed it.
#include <string_view>

namespace engine {
class GameObject;
}

enum class KillCause { Deflection, Slice, Throw, Force, Glove, Fall, Fan, Other };

// The trace name of a cause: "deflection", "slice", "throw", "force", "glove", "fall", "fan", "other".
std::string_view KillCauseName(KillCause cause);

// Writes the line. A cause named by a KillCauseScope around the call wins over `cause`, the
// kind's own guess: the killer knows best what it is.
void ReportKill(const engine::GameObject& enemy, std::string_view type, KillCause cause);

// The killer's name for the kills made inside a call that does not say why: the same
// KillCharacter(force, direction) comes from the force hand, a fan or a saber stroke.
//   { KillCauseScope scope(KillCause::Fan); character->KillCharacter(force, d); }
// Lifetime: a scope lives on the stack of the call it names and is gone when the call
// returns; the innermost open scope is the one read. Never keep one across frames.
class KillCauseScope {
 public:
  explicit KillCauseScope(KillCause cause) : cause_(cause), outer_(innermost_) { innermost_ = this; }
  ~KillCauseScope() { innermost_ = outer_; }
  KillCauseScope(const KillCauseScope&) = delete;
  KillCauseScope& operator=(const KillCauseScope&) = delete;

  // The innermost open scope's cause, or fallback when none is open.
  static KillCause CurrentOr(KillCause fallback) { return innermost_ ? innermost_->cause_ : fallback; }

 private:
  KillCause cause_;
  const KillCauseScope* outer_;
  static inline const KillCauseScope* innermost_ = nullptr;
};
