/*
 * Registers itself with the world's AudioSystem on enabling; on disabling, tells it only if one
 * exists.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() { world().System<AudioSystem>().ListenerEnabled(this); }

void AudioListener::OnDisable() {
  if (AudioSystem* audio = world().FindSystem<AudioSystem>()) audio->ListenerDisabled(this);
}

}  // namespace engine
