#include "src/game/LevelReports.h"

#ifdef DEFLECT_HAS_ANALYTICS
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
#else
// Without the analytics layer there is nobody to report to.
void ReportLevelStart() {}
void ReportLevelComplete() {}
void ReportLevelFail() {}
#endif
