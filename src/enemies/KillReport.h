#pragma once
// The trace event of an enemy's death, written once by the enemy itself when it dies:
//   {"kind":"kill","enemy":NAME,"type":TYPE,"cause":CAUSE}
// NAME is the enemy's object name, TYPE its kind ("Runner"), CAUSE what killed it: the one
// its killer named in EnemyBehaviour::killCause just before the kill ("throw": the thrown
// saber, "force": the force hand), else the kind's own ("slice": the runner's finisher).
#include <string_view>

class EnemyBehaviour;

void TraceKill(EnemyBehaviour& enemy, std::string_view type, std::string_view ownCause);
