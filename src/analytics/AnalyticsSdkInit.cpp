/*
 * Starts the analytics SDK with one Initialize call from Start.
 */
#include "src/analytics/AnalyticsSdkInit.h"

#include "engine/platform/AnalyticsSdk.h"

void AnalyticsSdkInit::Start() { engine::AnalyticsSdk::Initialize(); }
