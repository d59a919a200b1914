#include "engine/core/Object.h"

namespace engine {

namespace {
uint64_t g_nextInstanceId = 1;
}

Object::~Object() {
  if (block_) {
    block_->target = nullptr;
    if (--block_->count == 0) delete block_;
  }
}

RefBlock* Object::refBlock() {
  if (!block_) block_ = new RefBlock{this, 1};
  return block_;
}

void Object::AssignId() { id_ = g_nextInstanceId++; }

}  // namespace engine
