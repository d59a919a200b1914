#pragma once
// What every fuzz target shares: a quiet world (log lines of the readers go nowhere), a
// private scratch directory, and the one way a target reports a broken promise.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace fuzz {

inline engine::WorldOptions QuietWorld() {
  engine::WorldOptions o;
  o.quiet = true;
  return o;
}

// A directory of this process under the system's temporary directory, removed at exit.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "deflect-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  // Empties the directory, then writes bytes to name in it; returns the file's path.
  std::string Reset(const std::string& name, std::string_view bytes) const {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(e.path(), ec);
    std::string file = (path_ / name).string();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A promise the reader broke (not a crash the sanitizers would see): libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* promise, std::string_view detail = {}) {
  std::fprintf(stderr, "broken promise: %s\n%.*s\n", promise, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Refusals are one line of text: they end up in "deflect: ..." on the terminal.
inline void ExpectOneLine(std::string_view message, const char* what) {
  if (message.empty()) Broken(what, "(an empty message)");
  if (message.find('\n') != std::string_view::npos || message.find('\r') != std::string_view::npos)
    Broken(what, message);
}

}  // namespace fuzz
