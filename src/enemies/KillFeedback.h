#pragma once
// What every enemy's death makes the player feel, where its body falls: the thump of the body,
// the camera's short shake and a 100 ms buzz, so that no kill goes unnoticed.
#include "engine/math/Vector.h"

void FeelTheKill(const engine::Vector3& body);
