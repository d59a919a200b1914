#pragma once
// Our stand-in for a social service: app activation and app events with named integer values.
// Reports go where the analytics ones go (see AnalyticsSdk.h). Initialisation completes at
// once: the completion callback runs inside Init.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SocialSdk {
 public:
  using Parameters = std::map<std::string, int>;

  static bool IsInitialized();
  // Traced as {"kind":"social","type":"init"}, then onInitComplete runs.
  static void Init(std::function<void()> onInitComplete = {});
  // Records an app launch or resume: {"kind":"social","type":"activate"}.
  static void ActivateApp();
  // {"kind":"social","type":"event","name":...,"params":{...}}, with "value" when one is given.
  static void LogAppEvent(std::string_view logEvent, std::optional<float> valueToSum = std::nullopt,
                          const std::optional<Parameters>& parameters = std::nullopt);
};

}  // namespace engine
