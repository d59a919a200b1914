#include "engine/platform/PlayerPrefs.h"

// Placeholder until the preferences store lands: nothing is kept.
namespace engine {

int PlayerPrefs::GetInt(std::string_view, int defaultValue) { return defaultValue; }
void PlayerPrefs::SetInt(std::string_view, int) {}
bool PlayerPrefs::HasKey(std::string_view) { return false; }
void PlayerPrefs::DeleteKey(std::string_view) {}
void PlayerPrefs::Save() {}

}  // namespace engine
