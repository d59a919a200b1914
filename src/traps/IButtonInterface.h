#pragma once
// What a button does to the trap it drives.
class IButtonInterface {
 public:
  virtual ~IButtonInterface() = default;
  virtual void Pressed() = 0;
  virtual void Released() = 0;
};
