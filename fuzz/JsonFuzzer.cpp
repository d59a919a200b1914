// The one JSON parser of outside files against the library's own: what ours accepts, the
// library reads the same (values and key order); what ours refuses, the library refuses too,
// unless it is one of our own limits (depth, a repeated key). Every refusal has a place.
#include "engine/core/Resources.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  engine::JsonSyntaxError error;
  std::optional<engine::Json> ours = engine::ParseJson(text, &error);
  const engine::Json library = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  if (ours) {
    if (library.is_discarded()) fuzz::Broken("accepted what the library refuses");
    if (ours->dump() != library.dump()) fuzz::Broken("read differently from the library", ours->dump());
    return 0;
  }
  if (error.line < 1 || error.column < 1) fuzz::Broken("a refusal has a line and a column");
  fuzz::ExpectOneLine(error.why, "a refusal is one line");
  const bool ourLimit = error.why.find("nested deeper") != std::string::npos ||
                        error.why.find("is given twice") != std::string::npos;
  if (!library.is_discarded() && !ourLimit) fuzz::Broken("refused what the library reads", error.text());
  return 0;
}
