/*
 * Holds the table that ties each demo's name to its description and builder, and finds entries in
 * it by name.
 */
#include "content/demos/Demos.h"

namespace content {

const std::vector<DemoEntry>& Demos() {
  // Built on the first call and kept until exit, so references and pointers into it stay valid.
  static const std::vector<DemoEntry> kDemos = {
      {"core", "routines, delayed calls and time scale", &BuildCoreDemo},
      {"render", "lit, shadowed low-poly objects, particles and a glowing blade", &BuildRenderDemo},
      {"ui", "a gallery of interface widgets", &BuildUiDemo},
      {"slice", "figures and crates cut apart every 1.5 s, into two pieces and then four", &BuildSliceDemo},
      {"player", "the player's figure idling, walking, dying and dancing", &BuildPlayerDemo},
      {"boss", "the saber boss's clips side by side: both swings slowed, parry responses, walk, guard, hit, dizzy",
       &BuildBossDemo},
  };
  return kDemos;
}

// The match is exact and case-sensitive; an unknown name gives null.
const DemoEntry* FindDemo(std::string_view name) {
  for (const auto& d : Demos())
    if (d.name == name) return &d;
  return nullptr;
}

}  // namespace content
