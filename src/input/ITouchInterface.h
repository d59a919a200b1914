#pragma once
// Part of the input contract; nothing implements it yet.
class ITouchInterface {
 public:
  virtual ~ITouchInterface() = default;
  virtual void UpdateTouch() = 0;
};
