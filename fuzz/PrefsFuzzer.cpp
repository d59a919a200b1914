// The preferences store opening any regular file: it must open it, take a write, and leave a
// file that reads back as a flat store with the value written, no larger than a rewrite of
// what it understood (a nested value can no longer balloon it).
#include "engine/platform/PreferencesStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchDirectory dir;
  static engine::World world(fuzz::QuietWorld());

  const std::string file = dir.Reset("prefs.json", fuzz::Bytes(data, size));
  {
    engine::PreferencesStore store(file);
    if (!store.openError().empty()) fuzz::Broken("a regular file is always opened", store.openError());
    (void)store.GetInt("CurrentLevel");
    if (!store.SetInt("CurrentLevel", 7)) fuzz::Broken("a regular file in a writable directory takes a write");
  }
  engine::PreferencesStore again(file);
  if (again.loadedCorrupt() || again.GetInt("CurrentLevel") != 7) fuzz::Broken("what was written reads back");
  std::error_code ec;
  // Each member rewritten with a two-space indent, a control character escaped as \u00XX.
  const uintmax_t written = std::filesystem::file_size(file, ec);
  if (ec || written > 6 * size + 64) fuzz::Broken("the rewrite stays in proportion to the file");
  return 0;
}
