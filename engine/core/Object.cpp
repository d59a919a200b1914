/*
 * Gives objects their ids and, on destruction, empties the RefBlock their Refs share.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
uint64_t g_nextInstanceId = 1;
}

Object::~Object() {
  block_->target = nullptr;
  if (--block_->count == 0) delete block_;
}

void Object::AssignId() { id_ = g_nextInstanceId++; }

}  // namespace engine
