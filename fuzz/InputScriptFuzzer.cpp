// Input scripts: parsed, and when valid played through a fresh world for a few seconds (a
// recording at its own frame times), so that every action kind reaches the input state. A
// refusal names its line in one line.
#include "engine/platform/ScriptedInput.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ScriptError error;
  std::optional<engine::InputScript> script = engine::InputScript::Parse(fuzz::Bytes(data, size), &error);
  if (!script) {
    if (error.line < 1) fuzz::Broken("a script error names its line");
    fuzz::ExpectOneLine(error.text(), "a script error is one line");
    return 0;
  }
  engine::World world(fuzz::QuietWorld());
  const std::vector<double> times = script->frameTimes;
  world.System<engine::ScriptedInput>().Play(std::move(*script));
  for (size_t i = 0; i < 40; ++i) world.Frame(i < times.size() ? times[i] : 0.1);
  return 0;
}
