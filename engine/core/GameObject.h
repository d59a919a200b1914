#pragma once
// GameObject: a named, tagged node of the scene with a Transform and components.
// Create objects through World::CreateObject or Instantiate; destroy them with World::Destroy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  // Counts the objects made in this world, from 1. Unlike instanceId (process-wide) it is the
  // same for the same run, so traces may name an object by it.
  uint64_t serial() const { return serial_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  // Static objects are gathered into the navigation mesh.
  bool isStatic() const { return static_; }
  void SetStatic(bool s) { static_ = s; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Cascades OnEnable/OnDisable through the hierarchy; deactivation stops routines.
  void SetActive(bool active);

  // True from World::Destroy until the end of the frame, when it goes away.
  bool destroyPending() const { return destroyPending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }

  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  uint64_t serial_ = 0;
  friend class World;
  friend class Transform;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
  void Attach(std::unique_ptr<Component> c);
  void RefreshHierarchyActive();

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool static_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool buildPending_ = false;  // created inside a build scope that has not ended
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
