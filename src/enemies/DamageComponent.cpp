#include "src/enemies/DamageComponent.h"

// The body's own material instance turns black once the renderer material is wired in.
void DamageComponent::ShowDamage() {}
