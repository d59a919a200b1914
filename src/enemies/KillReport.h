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

void ReportKill(const engine::GameObject& enemy, std::string_view type, KillCause cause);
