// An attack-coordinates asset (attack-coordinates/Right.json) as a `--data DIR` would give it,
// read as a rifle reads it. A refusal must be one line naming the file; anything else (a
// crash, an exception, a sanitizer report, a hang) is a finding.
#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "src/projectiles/AttackCoordinates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchDirectory overlay;
  static engine::World world(fuzz::QuietWorld());
  static const std::filesystem::path file = overlay.path() / AttackCoordinatesFile("Right");
  static const bool configured = [] {
    std::filesystem::create_directories(file.parent_path());
    world.resources().SetDataDirectories({overlay.path().string()});
    return true;
  }();
  (void)configured;

  const std::string_view bytes = fuzz::Bytes(data, size);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  world.resources().ClearDataCache();
  std::string message;
  if (!LoadAttackCoordinates(world.resources(), "Right", &message)) {
    fuzz::ExpectOneLine(message, "a data error is one line");
    if (message.find("attack-coordinates/Right.json") == std::string::npos)
      fuzz::Broken("a data error names its file", message);
  }
  return 0;
}
