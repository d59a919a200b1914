// One data file of the game (DEFLECT_FUZZ_DATA_FILE) through the game's own data check, as a
// `--data DIR` holding only that file would give it: the other files are the built-in ones.
// A refusal must be one line naming a data file; anything else (a crash, an exception, a
// sanitizer report, a hang) is a finding.
#include "content/GameScene.h"
#include "engine/core/Resources.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchDirectory overlay;
  static engine::World world(fuzz::QuietWorld());
  static const bool configured = [] {
    world.resources().SetDataDirectories({overlay.path().string(), DEFLECT_BUILTIN_DATA_DIR});
    return true;
  }();
  (void)configured;

  overlay.Reset(DEFLECT_FUZZ_DATA_FILE, fuzz::Bytes(data, size));
  world.resources().ClearDataCache();
  std::string message;
  if (!content::CheckGameData(world, &message)) {
    fuzz::ExpectOneLine(message, "a data error is one line");
    if (message.find(".json") == std::string::npos) fuzz::Broken("a data error names its file", message);
  }
  return 0;
}
