#pragma once
// Initialises the analytics service before the first frame.
#include "engine/core/Component.h"

class AnalyticsSdkInit : public engine::Component {
 public:
  void Start() override;
};
