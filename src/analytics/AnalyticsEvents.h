#pragma once
// Event and parameter names reported to the analytics and social services.
#include <string_view>

struct AnalyticsEvents {
  static constexpr std::string_view GameStarted = "Event_GameStart";
  static constexpr std::string_view LevelStarted = "Level_Start";
  static constexpr std::string_view LevelCompleted = "Level_Complete";
  static constexpr std::string_view LevelFailed = "Level_Failed";
  static constexpr std::string_view CurrentLevel = "Current_Level";
};
