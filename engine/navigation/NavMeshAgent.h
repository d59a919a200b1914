#pragma once
// NavMeshAgent: walks its object over the navigation mesh towards a destination, in the
// world's crowd (agents steer around each other). While enabled the crowd owns the object's
// position and heading; a disabled agent leaves the crowd and the transform is the game's.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  // Tuning, read every frame (changes take effect on the next navigation update).
  float speed = 3.5f;             // top speed, units per second
  float angularSpeed = 120.0f;    // degrees per second the heading turns toward the motion (y axis)
  float acceleration = 8.0f;      // units per second squared
  float stoppingDistance = 0.0f;  // stops once the path left is this short, units
  float radius = 0.4f;            // units, for steering around other agents
  float height = 1.8f;            // units
  // Holds the agent where it is (velocity zero at once) while keeping its path.
  bool isStopped = false;

  // Sets the point to walk to; a point off the mesh is replaced by the nearest point on it.
  // Kept while the agent is disabled, so it is resumed when enabled again. False when the
  // agent is not on a mesh (the destination is still kept) or no mesh point is near it.
  bool SetDestination(const Vector3& target);
  const Vector3& destination() const { return destination_; }
  bool hasPath() const { return hasDestination_; }
  // True while a path is being searched (the crowd spreads searches over frames).
  bool pathPending() const;
  // Path length left to the (projected) destination; 0 without a destination.
  float remainingDistance() const;
  Vector3 velocity() const;
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Moves the agent to the nearest mesh point to position, keeping its destination. Also what
  // happens when game code moves an enabled agent (turning it does not: it keeps walking).
  // False when off the mesh.
  bool Warp(const Vector3& position);
  // Forgets the destination and stops.
  void ResetPath();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationSystem;

  NavigationSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  Vector3 destination_{0, 0, 0};
  Vector3 target_{0, 0, 0};  // destination projected onto the mesh
  bool hasDestination_ = false;
  bool hasTarget_ = false;   // target_ is valid and requested from the crowd
  bool arrived_ = false;     // within stopping distance: held still until the target moves away
  uint32_t writtenVersion_ = 0;  // transform version after our last write
  Vector3 writtenPosition_{0, 0, 0};  // world position after our last write
  // Parameters last pushed to the crowd.
  float pushedSpeed_ = -1, pushedAccel_ = -1, pushedRadius_ = -1, pushedHeight_ = -1;
  bool pushedStopped_ = false;
};

}  // namespace engine
