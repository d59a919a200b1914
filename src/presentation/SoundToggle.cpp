/*
 * Loads the stored setting into the toggle, then forwards its later changes to SoundHub.
 */
#include "src/presentation/SoundToggle.h"

#include "engine/ui/Toggle.h"
#include "src/presentation/SoundHub.h"

using namespace engine;

void SoundToggle::Start() {
  Toggle* toggle = GetComponent<Toggle>();
  if (!toggle) return;
  // Notifying here could set off the hub's click.
  toggle->SetIsOnWithoutNotify(SoundHub::SoundOn());
  toggle->onValueChanged.Add(this, &SoundToggle::Changed);
}

void SoundToggle::Changed(bool on) { SoundHub::SetSoundOn(on); }
