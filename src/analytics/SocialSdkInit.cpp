/*
 * Activates at once when the SDK is up; otherwise activation is handed to Init as its callback.
 */
#include "src/analytics/SocialSdkInit.h"

#include "engine/platform/SocialSdk.h"

using namespace engine;

void SocialSdkInit::OnCreate() { InitOrActivate(); }

void SocialSdkInit::OnApplicationResume() { InitOrActivate(); }

void SocialSdkInit::InitOrActivate() {
  if (SocialSdk::IsInitialized())
    SocialSdk::ActivateApp();
  else
    SocialSdk::Init([] { SocialSdk::ActivateApp(); });
}
