/*
 * Sends the game start and level results to two services: design and progression events go through
 * AnalyticsSdk, app events through SocialSdk. Start reports the game start to both. The level
 * reports are static, so callers need no component instance, and they take their number from
 * ReportedLevel instead of a parameter.
 */
#include "src/analytics/AnalyticsManager.h"

#include <string>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SocialSdk.h"
#include "src/analytics/AnalyticsEvents.h"

using namespace engine;

namespace {

void LogLevelEvent(std::string_view eventName, std::string_view parameterName, int level) {
  SocialSdk::LogAppEvent(eventName, std::nullopt, SocialSdk::Parameters{{std::string(parameterName), level}});
}

}  // namespace

// With nothing stored, the default 0 is reported as level 1; a stored 4 is reported as 5.
int AnalyticsManager::ReportedLevel() { return PlayerPrefs::GetInt("CurrentLevel", 0) + 1; }

void AnalyticsManager::Start() {
  AnalyticsGameStart();
  LogSocialStartEvent();
}

void AnalyticsManager::AnalyticsGameStart() { AnalyticsSdk::NewDesignEvent(AnalyticsEvents::GameStarted); }

void AnalyticsManager::LogSocialStartEvent() { SocialSdk::LogAppEvent(AnalyticsEvents::GameStarted); }

// The level is sent as decimal text, so a stored 4 goes out as "5".
void AnalyticsManager::AnalyticsLevelStatus(GAProgressionStatus status) {
  AnalyticsSdk::NewProgressionEvent(status, std::to_string(ReportedLevel()));
}

void AnalyticsManager::LogSocial_LevelStartEvent() {
  LogLevelEvent(AnalyticsEvents::LevelStarted, AnalyticsEvents::CurrentLevel, ReportedLevel());
}

void AnalyticsManager::LogSocial_LevelCompleteEvent() {
  LogLevelEvent(AnalyticsEvents::LevelCompleted, AnalyticsEvents::LevelCompleted, ReportedLevel());
}

void AnalyticsManager::LogSocial_LevelFailedEvent() {
  LogLevelEvent(AnalyticsEvents::LevelFailed, AnalyticsEvents::LevelFailed, ReportedLevel());
}
