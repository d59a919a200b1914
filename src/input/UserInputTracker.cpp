/*
 * Keeps one pending gesture, set by the touch callbacks and translated to an InputType by Execute.
 * A swipe is sent at once and again on the timer; a tap is only recorded and waits for the timer.
 * TouchEnd drops whichever is pending, so nothing repeats after the finger lifts.
 */
#include "src/input/UserInputTracker.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/input/InputSystem.h"

using namespace engine;

UserInputTracker* UserInputTracker::instance = nullptr;

void UserInputTracker::OnCreate() {
  if (!instance) instance = this;
}

void UserInputTracker::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// InputSystem publishes its instance in OnCreate, so the subscription waits for Start.
void UserInputTracker::Start() {
  if (InputSystem::instance) InputSystem::instance->SuscribeBehaviour(this);
}

void UserInputTracker::Subscribe(ITrackerInterface* tracker) {
  // The interface does not derive from Component, so this casts across to the object's other base.
  // Null gives null, passes the assert and is ignored.
  auto* component = dynamic_cast<Component*>(tracker);
  assert((!tracker || component) && "a tracker must be a component");
  if (!component) return;
  trackerInterfaceList.emplace_back(component);
  notifying_.reserve(trackerInterfaceList.size());  // the snapshot's room, made now rather than at a swipe
}

void UserInputTracker::Unsubscribe(ITrackerInterface* tracker) {
  auto* component = dynamic_cast<Component*>(tracker);
  if (!component) return;
  auto it = std::find(trackerInterfaceList.begin(), trackerInterfaceList.end(), component);
  if (it != trackerInterfaceList.end()) trackerInterfaceList.erase(it);
}

std::vector<ITrackerInterface*> UserInputTracker::Trackers() const {
  std::vector<ITrackerInterface*> out;
  for (const auto& ref : trackerInterfaceList)
    if (auto* t = dynamic_cast<ITrackerInterface*>(ref.get())) out.push_back(t);
  return out;
}

void UserInputTracker::HandleTapGesture() { m_userInput = UserInput::tap; }

void UserInputTracker::HandleSwipeGesture(Vector2 coord1, Vector2 coord2) {
  m_userInput = UserInput::swipe;
  // Set before Execute, which reads it to choose the swipe's InputType.
  directionType = HVutils::GetSwipeType(coord1, coord2);
  Execute();
}

void UserInputTracker::TouchEnd() { m_userInput = UserInput::none; }

// The timer runs freely and a gesture does not restart it. With a waitTime of 0.3 s, a swipe
// arriving when it stands at 0.25 is repeated after little more than 0.05 s.
void UserInputTracker::Tick() {
  timer += Time::deltaTime();
  if (timer > waitTime) {
    timer = 0;
    Execute();
  }
}

void UserInputTracker::Execute() {
  if (m_userInput == UserInput::tap) NotifyTrackers(InputType::TapTap);
  if (m_userInput == UserInput::swipe) HandleSwipe();
}

void UserInputTracker::HandleSwipe() {
  using D = HVutils::SwipeDirectionType;
  switch (directionType) {
    case D::up: NotifyTrackers(InputType::SwipeUp); break;
    case D::down: NotifyTrackers(InputType::SwipeDown); break;
    case D::left: NotifyTrackers(InputType::SwipeLeft); break;
    case D::right: NotifyTrackers(InputType::SwipeRight); break;
    case D::none: break;
  }
}

void UserInputTracker::HandleTap() { NotifyTrackers(InputType::TapTap); }

void UserInputTracker::NotifyTrackers(InputType type) {
  if (world().trace().enabled()) world().trace().Emit("tracker", {{"input", InputTypeName(type)}});
  // A snapshot: a tracker that unregisters while it is told leaves the others' turn intact. Its
  // storage is kept (notifications come every waitTime during a swipe); a tracker told to
  // notify again inside its turn gets a snapshot of its own.
  std::vector<ITrackerInterface*> trackers;
  trackers.swap(notifying_);
  // The kept storage still holds the last round's pointers, which must go before it is refilled.
  trackers.clear();
  for (const auto& ref : trackerInterfaceList)
    if (auto* t = dynamic_cast<ITrackerInterface*>(ref.get())) trackers.push_back(t);
  for (ITrackerInterface* t : trackers) t->CompareAction(type);
  // Hands the storage back for the next notification.
  trackers.swap(notifying_);
}
