#include "engine/platform/WindowedRunner.h"

#include <cstdio>

namespace engine {

// Placeholder until the renderer lands.
int RunWindowed(World&, const WindowedRunOptions&) {
  std::fprintf(stderr, "deflect: this build has no window yet; run with --headless\n");
  return 2;
}

}  // namespace engine
