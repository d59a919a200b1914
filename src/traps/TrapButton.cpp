/*
 * Puts the driven trap in its released state at start, if there is one.
 */
#include "src/traps/TrapButton.h"

void TrapButton::Start() {
  if (IButtonInterface* trap = trapInterface()) trap->Released();
}
