/*
 * Each static call fetches the service through vibrator() and forwards its arguments unchanged, so
 * the class itself holds no state.
 */
#include "src/player/VibratorClass.h"

#include "engine/platform/Haptics.h"

engine::Haptics& VibratorClass::vibrator() { return engine::Haptics::Current(); }

void VibratorClass::Vibrate() { vibrator().Vibrate(); }

void VibratorClass::Vibrate(int64_t milliseconds) { vibrator().Vibrate(milliseconds); }

void VibratorClass::Vibrate(const std::vector<int64_t>& pattern, int repeat) { vibrator().Vibrate(pattern, repeat); }

void VibratorClass::Cancel() { vibrator().Cancel(); }
