#pragma once
// Base of everything a Ref<T> can point at (GameObject, Component). Single-threaded.
#include <cstdint>

namespace engine {

class Object;

// Shared between an object and the Refs to it; outlives the object while Refs remain.
struct RefBlock {
  Object* target = nullptr;  // null once the object is destroyed
  uint32_t count = 0;        // Refs holding this block, plus one while the object lives
};

class Object {
 public:
  // The block is made with the object: the first Ref to it (often a frame later, in a Start
  // after a spawn) then allocates nothing.
  Object() : block_(new RefBlock{this, 1}) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The block Refs share.
  RefBlock* refBlock() { return block_; }
  // Unique within a process, increasing: doubles as creation order.
  uint64_t instanceId() const { return id_; }

 protected:
  void AssignId();

 private:
  RefBlock* block_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace engine
