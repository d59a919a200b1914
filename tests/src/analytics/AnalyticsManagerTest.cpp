/*
 * Drives the analytics calls inside a fresh TestWorld and checks the events that world records on
 * two channels, "analytics" and "social". Level reports take their number from the "CurrentLevel"
 * preference plus one, read again for each report. The remaining tests cover the game-start report
 * and the moments at which the two services become initialised, which must not carry over from one
 * world to the next.
 */
#include "src/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SocialSdk.h"
#include "src/analytics/AnalyticsSdkInit.h"
#include "src/analytics/SocialSdkInit.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One row pairs a progression status with the social call for the same moment, then lists what
// each channel should record. An empty storedLevel leaves the preference unset, which is a
// different case from storing 0, though both report level 1.
struct LevelCase {
  const char* name;
  std::optional<int> storedLevel;
  GAProgressionStatus status;
  void (*socialReport)();
  const char* status_name;
  const char* level;
  const char* eventName;
  const char* parameter;
  int parameterValue;
};

TEST(AnalyticsManagerTest, LevelsAreReportedFromOne) {
  const LevelCase cases[] = {
      {"no stored level starts level 1", std::nullopt, GAProgressionStatus::Start,
       &AnalyticsManager::LogSocial_LevelStartEvent, "start", "1", "Level_Start", "Current_Level", 1},
      {"a win on stored level 4 completes level 5", 4, GAProgressionStatus::Complete,
       &AnalyticsManager::LogSocial_LevelCompleteEvent, "complete", "5", "Level_Complete", "Level_Complete", 5},
      {"a failure on stored level 0 fails level 1", 0, GAProgressionStatus::Fail,
       &AnalyticsManager::LogSocial_LevelFailedEvent, "fail", "1", "Level_Failed", "Level_Failed", 1},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw;
    if (c.storedLevel) PlayerPrefs::SetInt("CurrentLevel", *c.storedLevel);
    AnalyticsManager::AnalyticsLevelStatus(c.status);
    c.socialReport();

    auto analytics = tw.Events("analytics");
    // Stops the test here on a wrong count, because the lines below index the first event.
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["type"], "progression");
    EXPECT_EQ(analytics[0]["status"], c.status_name);
    EXPECT_EQ(analytics[0]["level"], c.level);  // a string

    auto social = tw.Events("social");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0]["type"], "event");
    EXPECT_EQ(social[0]["name"], c.eventName);
    EXPECT_EQ(social[0]["params"], Json({{c.parameter, c.parameterValue}}));  // an integer
    // These level events are sent without a number of their own, so the key must be absent rather
    // than zero.
    EXPECT_FALSE(social[0].contains("value"));
  }
}

TEST(AnalyticsManagerTest, LevelIsReadAtTheTimeOfEachReport) {
  test::TestWorld tw;
  PlayerPrefs::SetInt("CurrentLevel", 4);
  AnalyticsManager::AnalyticsLevelStatus(GAProgressionStatus::Complete);
  // Moving the stored level from 4 to 5 between reports must move the reported one from "5" to
  // "6"; a level cached at the first report would give "5" twice.
  PlayerPrefs::SetInt("CurrentLevel", 5);
  AnalyticsManager::AnalyticsLevelStatus(GAProgressionStatus::Start);
  auto events = tw.Events("analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["level"], "5");
  EXPECT_EQ(events[1]["level"], "6");
}

TEST(AnalyticsManagerTest, GameStartIsReportedOnceBeforeTheFirstFrame) {
  test::TestWorld tw;
  tw->CreateObject("Analytics")->AddComponent<AnalyticsManager>();
  // Several frames are run so that a report repeated per frame would show up as extra events.
  tw.Step(3);
  auto analytics = tw.Events("analytics");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0]["type"], "design");
  EXPECT_EQ(analytics[0]["name"], "Event_GameStart");
  auto social = tw.Events("social");
  ASSERT_EQ(social.size(), 1u);
  EXPECT_EQ(social[0]["name"], "Event_GameStart");
  EXPECT_EQ(social[0]["params"], Json::object());
}

TEST(AnalyticsManagerTest, SocialServiceInitialisesOnceAndActivatesOnEveryResume) {
  test::TestWorld tw;
  auto* init = tw->CreateObject("Social")->AddComponent<SocialSdkInit>();
  tw->CreateObject("Analytics")->AddComponent<AnalyticsSdkInit>();
  // The social service is ready as soon as its component is added, with no frame run, unlike the
  // analytics one checked next.
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_FALSE(AnalyticsSdk::IsInitialized());  // not before its first frame
  tw.Step();
  EXPECT_TRUE(AnalyticsSdk::IsInitialized());
  init->OnApplicationResume();
  init->OnApplicationResume();

  std::vector<std::string> types;
  for (const Json& e : tw.Events("social")) types.push_back(e["type"]);
  // Startup accounts for "init" and the first "activate"; the two resumes add one "activate" each
  // and no second "init".
  EXPECT_EQ(types, (std::vector<std::string>{"init", "activate", "activate", "activate"}));
}

TEST(AnalyticsManagerTest, EachWorldStartsWithUninitialisedServices) {
  {
    // The inner scope destroys this world before the next is built, so the initialised state must
    // end with it even though it is reached through static calls.
    test::TestWorld tw;
    SocialSdk::Init();
    EXPECT_TRUE(SocialSdk::IsInitialized());
  }
  test::TestWorld tw;
  EXPECT_FALSE(SocialSdk::IsInitialized());
}

}  // namespace
