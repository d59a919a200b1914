#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/geometry/Mesh.h"

namespace engine {

// Holds the mesh an object draws (with a MeshRenderer) or is gathered from (navigation); the
// parts of a merged figure keep theirs as the part's shape. Header only: navigation reads it
// without linking the renderer.
class MeshFilter : public Component {
 public:
  // The shared mesh: edits reach every filter that shares it.
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = false;
  }
  // This filter's own copy, made on first call; edit this one to change only this object.
  Mesh* mesh() {
    if (mesh_ && !owned_) {
      mesh_ = mesh_->Clone();
      owned_ = true;
    }
    return mesh_.get();
  }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

}  // namespace engine
