#pragma once
// Turns the touch reader's taps and swipes into InputType values and passes them to every
// registered tracker (the force hand, the saber). A pending gesture is sent again every
// waitTime seconds until the touch ends.
#include <vector>

#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "src/input/HVutils.h"
#include "src/input/ITrackerInterface.h"
#include "src/input/InputBehaviour.h"

class UserInputTracker : public InputBehaviour {
 public:
  enum class UserInput { none = 0, tap = 1, swipe = 2, hold = 3 };  // hold is never assigned

  // The first tracker hub created; a second one runs but is not published.
  static UserInputTracker* instance;

  UserInput m_userInput = UserInput::none;
  float waitTime = 0.3f;  // seconds between re-notifications of a pending gesture

  static void Describe(engine::Contract<UserInputTracker>& c) {
    c.Field("waitTime", &UserInputTracker::waitTime, {0.02, 10}, "s",
            "how often a gesture still pending is sent to the trackers again");
  }

  // Appends; a tracker registered twice hears everything twice. Trackers are components.
  void Subscribe(ITrackerInterface* tracker);
  // Removes the first occurrence.
  void Unsubscribe(ITrackerInterface* tracker);
  // Registered trackers that still exist, in registration order.
  std::vector<ITrackerInterface*> Trackers() const;

  void HandleTapGesture() override;
  void HandleSwipeGesture(engine::Vector2 coord1, engine::Vector2 coord2) override;
  using InputBehaviour::TouchEnd;
  void TouchEnd() override;
  using InputBehaviour::UpdateTouch;
  void UpdateTouch(const engine::Touch& touch) override { (void)touch; }

  void OnCreate() override;
  void Start() override;
  void Tick() override;
  void OnDestroy() override;

 private:
  void Execute();
  void HandleSwipe();
  void HandleTap();  // nothing calls it: a tap reaches the trackers through Execute
  void NotifyTrackers(InputType type);

  float timer = 0;
  HVutils::SwipeDirectionType directionType = HVutils::SwipeDirectionType::none;
  // Held as components so that a destroyed tracker is skipped, not called.
  std::vector<engine::Ref<engine::Component>> trackerInterfaceList;
  std::vector<ITrackerInterface*> notifying_;  // NotifyTrackers' snapshot, storage kept
};
