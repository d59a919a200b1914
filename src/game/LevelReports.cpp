/*
 * Sends each level event down two channels in turn, first as a progression status and then as a
 * social event, so the two stay paired for every caller.
 */
#include "src/game/LevelReports.h"

#include "src/analytics/AnalyticsManager.h"

void ReportLevelStart() {
  AnalyticsManager::AnalyticsLevelStatus(GAProgressionStatus::Start);
  AnalyticsManager::LogSocial_LevelStartEvent();
}

void ReportLevelComplete() {
  AnalyticsManager::AnalyticsLevelStatus(GAProgressionStatus::Complete);
  AnalyticsManager::LogSocial_LevelCompleteEvent();
}

void ReportLevelFail() {
  AnalyticsManager::AnalyticsLevelStatus(GAProgressionStatus::Fail);
  AnalyticsManager::LogSocial_LevelFailedEvent();
}
