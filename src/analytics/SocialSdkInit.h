#pragma once
// Brings the social service up when created and records an app activation then and on every
// resume from the background.
#include "engine/core/Component.h"

class SocialSdkInit : public engine::Component {
 public:
  void OnCreate() override;
  void OnApplicationResume() override;

 private:
  static void InitOrActivate();
};
