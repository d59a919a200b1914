#include "src/projectiles/Weapon.h"
