#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

int DrawItem::triangleCount() const {
  if (mesh) return static_cast<int>(mesh->GetTriangles(submesh).size() / 3);
  return static_cast<int>(dynamicVertices.size() / 27);
}

RenderSystem::RenderSystem(World& world) : world_(world), device_(std::make_unique<HeadlessDevice>()) {
  defaultMaterial_ = std::make_shared<Material>("Lit");
  defaultMaterial_->SetColor(Color(0.7f, 0.7f, 0.7f));
  particleMaterial_ = std::make_shared<Material>("Additive");
  particleMaterial_->SetFloat("_Soft", 1);
}

RenderSystem::~RenderSystem() {
  pool_.clear();
  screen_.reset();
}

void RenderSystem::SetDevice(std::unique_ptr<GraphicsDevice> device) {
  pool_.clear();
  screen_.reset();
  device_ = std::move(device);
}

HeadlessDevice* RenderSystem::headlessDevice() { return dynamic_cast<HeadlessDevice*>(device_.get()); }

RenderTexture& RenderSystem::screen() {
  int w = std::max(1, world_.screenWidth()), h = std::max(1, world_.screenHeight());
  if (!screen_ || screen_->width() != w || screen_->height() != h) {
    screen_.reset();
    screen_ = std::make_unique<RenderTexture>(w, h, 24, RenderTextureFormat::Default);
    screen_->screen_ = true;
    device_->CreateTarget(*screen_);
  }
  return *screen_;
}

RenderTexture* RenderSystem::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
  assert(width > 0 && height > 0);
  for (PoolEntry& e : pool_) {
    RenderTexture& rt = *e.rt;
    if (!e.inUse && rt.width() == width && rt.height() == height && rt.depth() == depthBits && rt.format() == format) {
      e.inUse = true;
      e.lastUsedFrame = frames_;
      return e.rt.get();
    }
  }
  PoolEntry e;
  e.rt = std::make_unique<RenderTexture>(width, height, depthBits, format);
  device_->CreateTarget(*e.rt);
  e.inUse = true;
  e.lastUsedFrame = frames_;
  pool_.push_back(std::move(e));
  return pool_.back().rt.get();
}

void RenderSystem::ReleaseTemporary(RenderTexture* rt) {
  for (PoolEntry& e : pool_) {
    if (e.rt.get() == rt) {
      e.inUse = false;
      e.lastUsedFrame = frames_;
      return;
    }
  }
  Debug::LogWarningOnce("render-release-foreign", "render", "ReleaseTemporary of a texture the pool did not hand out");
}

void RenderSystem::TrimPool() {
  std::erase_if(pool_, [&](const PoolEntry& e) { return !e.inUse && frames_ - e.lastUsedFrame > kPoolKeepFrames; });
}

void RenderSystem::SetGlobalVector(std::string_view name, const Vector4& v) {
  for (auto& [n, value] : globals_)
    if (n == name) {
      value = v;
      return;
    }
  globals_.emplace_back(std::string(name), v);
}

Vector4 RenderSystem::GetGlobalVector(std::string_view name) const {
  for (const auto& [n, value] : globals_)
    if (n == name) return value;
  return Vector4(0);
}

void RenderSystem::Register(Renderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}
void RenderSystem::Unregister(Renderer* r) { std::erase(renderers_, r); }
void RenderSystem::Register(ParticleSystem* p) {
  if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) particles_.push_back(p);
}
void RenderSystem::Unregister(ParticleSystem* p) { std::erase(particles_, p); }

void RenderSystem::OnSceneUnload() {
  // Components unregister as they are disabled; globals belong to the scene.
  globals_.clear();
}

namespace {

struct BatchKey {
  const Mesh* mesh;
  int submesh;
  uint64_t material;
  bool shadows;
  bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
  size_t operator()(const BatchKey& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h ^= std::hash<uint64_t>()(k.material) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h ^ (static_cast<size_t>(k.submesh) << 1) ^ (k.shadows ? 1u : 0u);
  }
};

Vector3 ItemCenter(const DrawItem& item) {
  if (item.dynamicVertices.size() >= 3) return {item.dynamicVertices[0], item.dynamicVertices[1], item.dynamicVertices[2]};
  if (item.instances.empty()) return vec3::zero;
  Vector3 c = item.mesh ? item.mesh->bounds().center : vec3::zero;
  return MultiplyPoint3x4(item.instances[0], c);
}

}  // namespace

void RenderSystem::BuildDrawList(const Camera& camera, std::vector<DrawItem>& out) {
  out.clear();
  std::unordered_map<BatchKey, size_t, BatchKeyHash> batches;
  std::vector<DrawItem> transparent;

  auto add = [&](const std::shared_ptr<const Mesh>& mesh, int submesh, const Material* mat, const Matrix4x4& m,
                 const std::vector<Matrix4x4>* skin, bool castShadows) {
    if (!mat) mat = defaultMaterial_.get();
    bool shadows = castShadows && mat->shader().castsShadows;
    bool opaque = mat->renderQueue() < 2500;
    if (opaque && !skin) {
      BatchKey key{mesh.get(), submesh, mat->id(), shadows};
      auto [it, fresh] = batches.try_emplace(key, out.size());
      if (fresh) {
        DrawItem item;
        item.mesh = mesh;
        item.submesh = submesh;
        item.material = mat;
        item.castShadows = shadows;
        out.push_back(std::move(item));
      }
      out[it->second].instances.push_back(m);
      return;
    }
    DrawItem item;
    item.mesh = mesh;
    item.submesh = submesh;
    item.material = mat;
    item.castShadows = shadows;
    item.skin = skin;
    item.instances.push_back(m);
    (opaque ? out : transparent).push_back(std::move(item));
  };

  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      if (!skinned->sharedMesh || skinned->sharedMesh->empty()) continue;
      const auto& skin = skinned->ComputeSkinMatrices();
      for (int s = 0; s < skinned->sharedMesh->subMeshCount(); ++s)
        add(skinned->sharedMesh, s, r->MaterialForSubmesh(s), Matrix4x4(1.0f), &skin, r->castShadows);
      continue;
    }
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh() || filter->sharedMesh()->empty()) continue;
    const Matrix4x4& m = r->transform().localToWorldMatrix();
    const auto& mesh = filter->sharedMesh();
    for (int s = 0; s < mesh->subMeshCount(); ++s)
      if (!mesh->GetTriangles(s).empty()) add(mesh, s, r->MaterialForSubmesh(s), m, nullptr, r->castShadows);
  }

  Vector3 right = camera.transform().right(), up = camera.transform().up();
  std::vector<ParticleSystem::Vertex> quads;
  for (ParticleSystem* p : particles_) {
    if (!p->isActiveAndEnabled() || p->particleCount() == 0) continue;
    quads.clear();
    p->BuildQuads(right, up, quads);
    DrawItem item;
    item.material = p->material ? p->material.get() : particleMaterial_.get();
    item.castShadows = false;
    item.dynamicVertices.reserve(quads.size() * 9);
    for (const auto& v : quads)
      item.dynamicVertices.insert(item.dynamicVertices.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y,
                                                              v.color.r, v.color.g, v.color.b, v.color.a});
    item.instances.push_back(Matrix4x4(1.0f));
    transparent.push_back(std::move(item));
  }

  // Opaque: by queue, then shader and material so state changes are few. Transparent: by
  // queue, then far to near.
  std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue() != b.material->renderQueue()) return a.material->renderQueue() < b.material->renderQueue();
    if (&a.material->shader() != &b.material->shader()) return a.material->shader().name < b.material->shader().name;
    return a.material->id() < b.material->id();
  });
  Vector3 eye = camera.transform().position();
  std::stable_sort(transparent.begin(), transparent.end(), [&](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue() != b.material->renderQueue()) return a.material->renderQueue() < b.material->renderQueue();
    return SqrMagnitude(ItemCenter(a) - eye) > SqrMagnitude(ItemCenter(b) - eye);
  });
  for (auto& t : transparent) out.push_back(std::move(t));
}

void RenderSystem::FillView(const Camera& camera) {
  view_ = SceneView{};
  view_.view = camera.worldToCameraMatrix();
  view_.projection = camera.projectionMatrix();
  view_.cameraPosition = camera.transform().position();
  view_.background = camera.backgroundColor;
  view_.depthTexture = (camera.depthTextureMode & kDepthTextureDepth) != 0;
  view_.globals = globals_;

  Light* light = nullptr;
  auto lights = world_.FindObjectsOfType<Light>();
  for (auto it = lights.rbegin(); it != lights.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) {
      light = *it;
      break;
    }
  if (!light) return;
  view_.hasLight = true;
  Vector3 dir = Normalize(light->transform().forward());
  if (SqrMagnitude(dir) < 0.5f) dir = vec3::down;
  view_.lightDirection = dir;
  view_.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity, 1);
  view_.ambient = light->ambient;
  view_.rim = light->rim;
  view_.shadows = light->shadows != LightShadows::None;
  view_.shadowStrength = light->shadowStrength;
  view_.shadowBias = light->shadowBias;
  if (!view_.shadows) return;

  // The shadow map covers a sphere around the first shadowDistance metres of the view.
  float nearD = camera.nearClipPlane, farD = std::min(camera.farClipPlane, light->shadowDistance);
  float tanY = std::tan(camera.fieldOfView * 0.5f * mathf::Deg2Rad), tanX = tanY * camera.aspect();
  float mid = (nearD + farD) * 0.5f;
  Vector3 center = camera.transform().position() + camera.transform().forward() * mid;
  Vector3 farCorner = camera.transform().position() +
                      camera.transform().rotation() * Vector3(tanX * farD, tanY * farD, farD);
  float radius = std::max(1.0f, Distance(center, farCorner));
  // Snap the centre to whole shadow texels in light space so shadows do not crawl.
  Quaternion lightRot = LookRotation(dir, std::fabs(dir.y) > 0.99f ? vec3::forward : vec3::up);
  float texel = 2.0f * radius / 2048.0f;
  Vector3 lc = Inverse(lightRot) * center;
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  center = lightRot * lc;
  float back = radius + 50.0f;
  Matrix4x4 lightView = glm::inverse(TRS(center - dir * back, lightRot, vec3::one));
  Matrix4x4 lightProj = Orthographic(-radius, radius, -radius, radius, 0.1f, back + radius);
  view_.lightViewProjection = lightProj * lightView;
}

void RenderSystem::RenderCamera(Camera& camera) {
  FillView(camera);
  BuildDrawList(camera, items_);
  std::vector<Component*> post;
  for (Component* c : camera.gameObject().GetComponents<Component>())
    if ((c->hookMask() & kHookPostRender) && c->isActiveAndEnabled()) post.push_back(c);

  RenderTexture& out = screen();
  if (post.empty()) {
    device_->RenderScene(out, view_, items_);
    return;
  }
  RenderTexture* src = GetTemporary(out.width(), out.height(), 24, RenderTextureFormat::DefaultHDR);
  device_->RenderScene(*src, view_, items_);
  for (size_t i = 0; i < post.size(); ++i) {
    bool last = i + 1 == post.size();
    RenderTexture* dst = last ? &out : GetTemporary(out.width(), out.height(), 0, RenderTextureFormat::DefaultHDR);
    post[i]->OnPostRender(*src, *dst);
    ReleaseTemporary(src);
    src = dst;
  }
}

void RenderSystem::OnRender() {
  device_->BeginFrame();
  Camera* camera = nullptr;
  {
    auto all = world_.FindObjectsOfType<Camera>();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (!(*it)->isActiveAndEnabled()) continue;
      if ((*it)->CompareTag("MainCamera")) {
        camera = *it;
        break;
      }
      if (!camera) camera = *it;
    }
  }
  if (camera) {
    RenderCamera(*camera);
  } else {
    view_ = SceneView{};
    view_.globals = globals_;
    items_.clear();
    device_->RenderScene(screen(), view_, items_);
  }
  device_->DrawOverlay(screen(), overlay_);
  overlay_.Clear();
  device_->EndFrame();
  ++frames_;
  TrimPool();
  lastStats_ = device_->stats();
  lastStats_.renderTextures = static_cast<int>(pool_.size()) + 1;
}

}  // namespace engine
