#pragma once
// The game scene: its managers, the player rig, the screens and the level laid from the data.
//
// Running it:
//   content::SceneError error;
//   world.SetService<content::SceneError>(&error);
//   world.SetSceneBuilder(&content::BuildGameScene);
//   world.LoadScene();
//   if (error.failed()) { print error.message; exit 2; }
// Bad or missing data files build nothing at all (never half a level) and report one message
// naming the file and the place in it, on one line: into the SceneError service when the
// world has one, else as an error in the log (tag "data").
#include <string>

namespace engine {
class World;
}

namespace content {

struct SceneError {
  std::string message;
  bool failed() const { return !message.empty(); }
};

// Registers every object template of the game under its resource path.
void RegisterGameTemplates(engine::World& world);
// The scene builder (world.SetSceneBuilder(&content::BuildGameScene)).
void BuildGameScene(engine::World& world);
// Reads and checks levels.json, tuning.json and tiles.json; false with the message.
bool CheckGameData(engine::World& world, std::string* message);

}  // namespace content
