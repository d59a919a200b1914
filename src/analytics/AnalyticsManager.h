#pragma once
// Reports the game start (once per scene load, before the first frame) and each level's
// start, completion and failure. Levels are numbered from 1: the stored "CurrentLevel" plus 1,
// read at the time of the call.
#include "engine/core/Component.h"
#include "engine/platform/AnalyticsSdk.h"

using engine::GAProgressionStatus;

class AnalyticsManager : public engine::Component {
 public:
  void Start() override;

  void AnalyticsGameStart();
  void LogSocialStartEvent();

  static void AnalyticsLevelStatus(GAProgressionStatus status);
  static void LogSocial_LevelStartEvent();
  static void LogSocial_LevelCompleteEvent();
  static void LogSocial_LevelFailedEvent();

 private:
  static int ReportedLevel();
};
