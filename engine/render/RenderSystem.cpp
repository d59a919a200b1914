/*
 * Turns the registered renderers, particle systems, cameras and lights into one sorted list of
 * draws a frame and hands it to the graphics device. OnRender picks the main camera, whose view is
 * filled in first because gathering culls and measures distances against it; the gathered entries
 * are then sorted and equal neighbours merged into instanced items. The scene goes straight to the
 * screen, or through pooled temporaries when the camera has post passes, and the overlay comes
 * last. Draw items point into member lists that the next build clears, so they must not be kept
 * across builds.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"

namespace engine {

int DrawItem::triangleCount() const {
  if (mesh) return static_cast<int>(mesh->GetTriangles(submesh).size() / 3);
  return static_cast<int>(dynamicVertices.size() / 3);
}

RenderSystem::RenderSystem(World& world) : world_(world), device_(std::make_unique<HeadlessDevice>()) {
  defaultMaterial_ = std::make_shared<Material>("Lit");
  defaultMaterial_->SetColor(Color(0.7f, 0.7f, 0.7f));
  particleMaterial_ = std::make_shared<Material>("Additive");
  particleMaterial_->SetFloat("_Soft", 1);
}

RenderSystem::~RenderSystem() {
  // The targets were created through device_, so they are dropped while it still exists, whatever
  // the order of the members.
  pool_.clear();
  screen_.reset();
}

void RenderSystem::SetDevice(std::unique_ptr<GraphicsDevice> device) {
  // Temporaries still handed out are destroyed too, so no pointer from GetTemporary and no
  // reference from screen() may be kept across a device change.
  pool_.clear();
  inUse_ = 0;
  screen_.reset();
  device_ = std::move(device);
}

HeadlessDevice* RenderSystem::headlessDevice() { return dynamic_cast<HeadlessDevice*>(device_.get()); }

RenderTexture& RenderSystem::screen() {
  // A minimised window may report a size of 0; the target is at least 1 by 1. A change of size
  // replaces the texture, which ends earlier references to it.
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
    // Only an exact match in size, depth and format is reused. A texture's old contents are not
    // cleared here.
    if (!e.inUse && rt.width() == width && rt.height() == height && rt.depth() == depthBits && rt.format() == format) {
      e.inUse = true;
      e.lastUsedFrame = frames_;
      peakInUse_ = std::max(peakInUse_, ++inUse_);
      return e.rt.get();
    }
  }
  PoolEntry e;
  e.rt = std::make_unique<RenderTexture>(width, height, depthBits, format);
  device_->CreateTarget(*e.rt);
  e.inUse = true;
  e.lastUsedFrame = frames_;
  // The vector may move its entries as it grows, but each texture is held by pointer, so those
  // already handed out stay where they are.
  pool_.push_back(std::move(e));
  ++created_;
  peakInUse_ = std::max(peakInUse_, ++inUse_);
  return pool_.back().rt.get();
}

void RenderSystem::ReleaseTemporary(RenderTexture* rt) {
  for (PoolEntry& e : pool_) {
    if (e.rt.get() == rt) {
      // Releasing the same texture twice lowers the count once.
      if (e.inUse) --inUse_;
      e.inUse = false;
      e.lastUsedFrame = frames_;
      return;
    }
  }
  Debug::LogWarningOnce("render-release-foreign", "render", "ReleaseTemporary of a texture the pool did not hand out");
}

void RenderSystem::TrimPool() {
  // Runs after frames_ has advanced, and lastUsedFrame is never ahead of it, so the subtraction
  // cannot wrap. A texture in use is kept however old it is.
  std::erase_if(pool_, [&](const PoolEntry& e) { return !e.inUse && frames_ - e.lastUsedFrame > kPoolKeepFrames; });
}

void RenderSystem::SetGlobalVector(std::string_view name, const Vector4& v) {
  for (auto& [n, value] : globals_)
    if (n == name) {
      // Written in place, so a view already pointing at globals_ sees the new value at once.
      value = v;
      return;
    }
  globals_.emplace_back(std::string(name), v);
  view_.globals = globals_;  // a post pass may add one mid-frame: the view must not dangle
}

Vector4 RenderSystem::GetGlobalVector(std::string_view name) const {
  for (const auto& [n, value] : globals_)
    if (n == name) return value;
  // A name that was never set reads as zero, the same as one set to zero.
  return Vector4(0);
}

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Keeps the list in creation order whatever the order of enabling.
template <class T>
void AddInCreationOrder(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) != list.end()) return;
  // The search needs the list sorted by id already, which inserting only here ensures: with ids 3
  // and 9 present, 5 goes between them.
  auto at = std::upper_bound(list.begin(), list.end(), item,
                             [](const T* a, const T* b) { return a->instanceId() < b->instanceId(); });
  list.insert(at, item);
}

}  // namespace

// The per-frame lists are sized for every renderer and particle system that exists, enabled or
// not (pools enable every copy once while they fill), so that no frame allocates when more of
// them come into view than ever before.
void RenderSystem::ReserveFrameLists() {
  constexpr size_t kEntriesPerRenderer = 4;         // two passes of up to two submeshes
  constexpr size_t kVerticesPerParticles = 6 * 64;  // six a particle, a burst of about 64
  const size_t drawn = knownRenderers_ + knownParticles_;
  // The reservation only grows. Ten renderers and two particle systems make 12 drawables: room for
  // 48 entries and 768 particle vertices. These are estimates, and a busier frame still works but
  // allocates.
  if (drawn <= reservedFor_) return;
  reservedFor_ = drawn;
  renderers_.reserve(knownRenderers_);
  particles_.reserve(knownParticles_);
  gathered_.reserve(drawn);
  entries_.reserve(kEntriesPerRenderer * drawn);
  items_.reserve(kEntriesPerRenderer * drawn);
  instances_.reserve(kEntriesPerRenderer * drawn);
  particleVertices_.reserve(kVerticesPerParticles * knownParticles_);
}

namespace {
// Counts a drawable the first time it registers (it stays counted while disabled), so the
// frame lists are sized for every one that may be drawn; true when it is new.
bool CountOnce(bool& counted, size_t& known) {
  if (counted) return false;
  counted = true;
  ++known;
  return true;
}
void Uncount(bool& counted, size_t& known) {
  if (counted) --known;
  counted = false;
}
}  // namespace

void RenderSystem::Register(Renderer* r) {
  AddOnce(renderers_, r);
  if (CountOnce(r->counted_, knownRenderers_)) ReserveFrameLists();
}
void RenderSystem::Unregister(Renderer* r) { std::erase(renderers_, r); }
// Drops the count only. Taking the pointer out of renderers_ is Unregister's work, so a renderer
// must be disabled before it is destroyed.
void RenderSystem::Forget(Renderer* r) { Uncount(r->counted_, knownRenderers_); }
void RenderSystem::Register(ParticleSystem* p) {
  AddOnce(particles_, p);
  if (CountOnce(p->counted_, knownParticles_)) ReserveFrameLists();
}
void RenderSystem::Forget(ParticleSystem* p) { Uncount(p->counted_, knownParticles_); }
void RenderSystem::Unregister(ParticleSystem* p) { std::erase(particles_, p); }
void RenderSystem::Register(Camera* c) { AddInCreationOrder(cameras_, c); }
void RenderSystem::Unregister(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Register(Light* l) { AddInCreationOrder(lights_, l); }
void RenderSystem::Unregister(Light* l) { std::erase(lights_, l); }

// The list is in creation order, so the oldest enabled camera with the tag wins, then the oldest
// of any kind; null when none is enabled.
Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->CompareTag("MainCamera")) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::OnSceneUnload() {
  // Components unregister as they are disabled; globals belong to the scene.
  globals_.clear();
  view_.globals = {};
}

namespace {

// The packed sort key: pass (2 bits), render queue (12), then for opaque and shadow draws the
// shader (8), material (20) and mesh (22) so that state changes are few and equal draws end up
// side by side; for transparent ones the distance from the eye, far first. Fields are cut to
// their bits, so equal keys are told apart by the entries' exact fields.
uint64_t PackKey(DrawPass pass, int queue, uint64_t shader, uint64_t material, const Mesh* mesh) {
  // Clamped to 12 bits, since a larger queue would spill into the pass bits and move the draw to
  // another pass.
  uint64_t q = static_cast<uint64_t>(std::clamp(queue, 0, 4095));
  uint64_t m = (reinterpret_cast<uintptr_t>(mesh) >> 4) & 0x3fffff;
  return static_cast<uint64_t>(pass) << 62 | q << 50 | (shader & 0xff) << 42 | (material & 0xfffff) << 22 | m;
}

uint64_t PackTransparentKey(int queue, float squaredDistance) {
  uint32_t bits;
  float d = std::max(squaredDistance, 0.0f);
  std::memcpy(&bits, &d, sizeof bits);  // a positive float's bits order like the float
  uint64_t q = static_cast<uint64_t>(std::clamp(queue, 0, 4095));
  // Inverting the bits puts far before near: squared distance 4 is 0x40800000 and becomes
  // 0xBF7FFFFF, below the 0xC07FFFFF that 1 becomes. The shift by 18 places the 32 bits directly
  // under the queue.
  return static_cast<uint64_t>(DrawPass::Transparent) << 62 | q << 50 | static_cast<uint64_t>(~bits) << 18;
}

}  // namespace

std::span<const DrawItem> RenderSystem::BuildDrawList(const Camera& camera) {
  FillView(camera);
  gathered_.clear();
  entries_.clear();
  particleVertices_.clear();
  GatherRenderers();
  GatherParticles(camera);
  // Without the exact fields after the key, two meshes whose cut bits agree could interleave and
  // break up runs that should merge. The gathered index comes last because std::sort does not keep
  // the order of equal entries.
  std::sort(entries_.begin(), entries_.end(), [](const DrawEntry& a, const DrawEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.submesh != b.submesh) return a.submesh < b.submesh;
    return a.gathered < b.gathered;
  });
  MergeEntries();
  return items_;
}

void RenderSystem::GatherRenderers() {
  const Frustum view(view_.projection * view_.view);
  const bool shadows = view_.hasLight && view_.shadows;
  const Frustum shadowVolume(view_.lightViewProjection);
  const Vector3 eye = view_.cameraPosition;
  RendererDraw draw;
  for (Renderer* r : renderers_) {
    if (!r->Gather(draw)) continue;
    bool seen = view.Intersects(draw.bounds);
    // Tested apart from the camera's view, because an object off screen can still throw its shadow
    // into the picture.
    bool casts = shadows && r->castShadows && shadowVolume.Intersects(draw.bounds);
    if (!seen && !casts) continue;
    const uint32_t index = static_cast<uint32_t>(gathered_.size());
    Gathered& g = gathered_.emplace_back();
    // A skinned mesh has no model matrix: its bone matrices already lead to world space, so the
    // identity takes its place.
    g.model = draw.model ? *draw.model : Matrix4x4(1.0f);
    g.skin = draw.skin;
    const bool skinned = !draw.skin.empty();
    const float distance = SqrMagnitude(draw.bounds.center - eye);
    for (int s = 0; s < draw.mesh->subMeshCount(); ++s) {
      if (draw.mesh->GetTriangles(s).empty()) continue;
      const Material* mat = r->MaterialForSubmesh(s);
      if (!mat) mat = defaultMaterial_.get();
      DrawEntry e;
      e.mesh = draw.mesh;
      e.submesh = s;
      e.gathered = index;
      e.skinned = skinned;
      if (casts && mat->shader().castsShadows) {
        e.pass = DrawPass::Shadow;
        // Queue, shader and material stay out of the key, so copies of a mesh lie together
        // whatever their materials: ten unskinned crates in three materials can become one shadow
        // draw per submesh.
        e.key = PackKey(DrawPass::Shadow, 0, 0, 0, draw.mesh);
        entries_.push_back(e);
      }
      if (!seen) continue;
      const int queue = mat->renderQueue();
      e.material = mat;
      e.materialId = mat->id();
      // Queue 2499 is sorted to save state changes, queue 2500 by distance. The entry is the one
      // used for the shadow pass, with its pass and key overwritten after that copy was stored.
      if (queue < 2500) {
        e.pass = DrawPass::Opaque;
        e.key = PackKey(DrawPass::Opaque, queue, static_cast<uint64_t>(mat->shader().index), mat->id(), draw.mesh);
      } else {
        e.pass = DrawPass::Transparent;
        e.key = PackTransparentKey(queue, distance);
      }
      entries_.push_back(e);
    }
  }
}

void RenderSystem::GatherParticles(const Camera& camera) {
  const Vector3 right = camera.transform().right(), up = camera.transform().up(), eye = view_.cameraPosition;
  for (ParticleSystem* p : particles_) {
    if (p->particleCount() == 0) continue;
    Gathered& g = gathered_.emplace_back();
    // An index and not a pointer, because particleVertices_ may still grow and move while later
    // systems add their quads.
    g.firstVertex = particleVertices_.size();
    p->BuildQuads(right, up, particleVertices_);
    g.vertexCount = particleVertices_.size() - g.firstVertex;
    if (g.vertexCount == 0) {
      // Taken back so that gathered_ holds only what an entry refers to.
      gathered_.pop_back();
      continue;
    }
    // The mesh stays null, which is how MergeEntries tells particles from meshes.
    DrawEntry e;
    e.material = p->material ? p->material.get() : particleMaterial_.get();
    e.materialId = e.material->id();
    e.gathered = static_cast<uint32_t>(gathered_.size() - 1);
    e.pass = DrawPass::Transparent;
    // Particles sort by their first vertex: systems rarely overlap, so any point will do.
    e.key = PackTransparentKey(e.material->renderQueue(), SqrMagnitude(particleVertices_[g.firstVertex].position - eye));
    entries_.push_back(e);
  }
}

void RenderSystem::MergeEntries() {
  items_.clear();
  instances_.clear();
  instances_.reserve(entries_.size());  // spans below point into it: it must not move (reserved already)
  const DrawEntry* last = nullptr;
  for (const DrawEntry& e : entries_) {
    const Gathered& g = gathered_[e.gathered];
    if (!e.mesh) {  // particles
      DrawItem& item = items_.emplace_back();
      item.pass = e.pass;
      item.material = e.material;
      item.dynamicVertices = {particleVertices_.data() + g.firstVertex, g.vertexCount};
      last = nullptr;
      continue;
    }
    // Equal neighbours draw as one instanced call; skinned meshes and transparent draws
    // (which keep their far-to-near order one by one) never merge.
    bool merge = last && e.pass == last->pass && e.pass != DrawPass::Transparent && !e.skinned && !last->skinned &&
                 e.mesh == last->mesh && e.submesh == last->submesh &&
                 (e.pass == DrawPass::Shadow || e.material == last->material);
    // Each mesh entry adds exactly one matrix, merged or not, so the matrices of a run lie side by
    // side.
    instances_.push_back(g.model);
    if (merge) {
      DrawItem& item = items_.back();
      // The matrix just added directly follows the item's last one, so lengthening the span takes
      // it in: three equal entries give spans of 1, 2 and then 3.
      item.instances = {item.instances.data(), item.instances.size() + 1};
    } else {
      DrawItem& item = items_.emplace_back();
      item.pass = e.pass;
      item.mesh = e.mesh;
      item.submesh = e.submesh;
      item.material = e.material;
      item.instances = {&instances_.back(), 1};
      item.skin = g.skin;
    }
    last = &e;
  }
}

void RenderSystem::FillView(const Camera& camera) {
  view_ = SceneView{};
  view_.view = camera.worldToCameraMatrix();
  view_.projection = camera.projectionMatrix();
  view_.cameraPosition = camera.transform().position();
  view_.background = camera.backgroundColor;
  view_.depthTexture = (camera.depthTextureMode & kDepthTextureDepth) != 0;
  view_.globals = globals_;

  Light* light = mainLight();
  if (!light) return;
  view_.hasLight = true;
  Vector3 dir = Normalize(light->transform().forward());
  // A unit vector has squared length 1; a result under half that is degenerate, and the light then
  // points straight down.
  if (SqrMagnitude(dir) < 0.5f) dir = vec3::down;
  view_.lightDirection = dir;
  view_.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity, 1);
  view_.ambient = light->ambient;
  view_.rim = light->rim;
  view_.shadows = light->shadows != LightShadows::None;
  view_.shadowStrength = light->shadowStrength;
  view_.shadowBias = light->shadowBias;
  // lightViewProjection keeps its default here; GatherRenderers checks the shadow flag before it
  // tests against that volume.
  if (!view_.shadows) return;

  // The shadow map covers a sphere around the first shadowDistance metres of the view.
  float nearD = camera.nearClipPlane, farD = std::min(camera.farClipPlane, light->shadowDistance);
  float tanY = std::tan(camera.fieldOfView * 0.5f * mathf::Deg2Rad), tanX = tanY * camera.aspect();
  float mid = (nearD + farD) * 0.5f;
  Vector3 center = camera.transform().position() + camera.transform().forward() * mid;
  Vector3 farCorner = camera.transform().position() +
                      camera.transform().rotation() * Vector3(tanX * farD, tanY * farD, farD);
  // With the near plane close to 0, a square 90 degree view and 40 metres of shadow, the centre
  // lies 20 metres ahead and the radius is about 60. Turning the camera does not change the
  // radius, so the texel size stays steady.
  float radius = std::max(1.0f, Distance(center, farCorner));
  // Snap the centre to whole shadow texels in light space so shadows do not crawl.
  Quaternion lightRot = LookRotation(dir, std::fabs(dir.y) > 0.99f ? vec3::forward : vec3::up);
  float texel = 2.0f * radius / 2048.0f;
  Vector3 lc = Inverse(lightRot) * center;
  // With a radius of 60 a texel is 120 / 2048, about 0.06 metres. Only x and y are snapped, as z
  // runs along the light and does not shift the texel grid.
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  center = lightRot * lc;
  // The extra 50 metres towards the light take in casters standing outside the sphere. At radius
  // 60 the light sits 110 metres back and the far plane at 170, just where the sphere ends.
  float back = radius + 50.0f;
  Matrix4x4 lightView = glm::inverse(TRS(center - dir * back, lightRot, vec3::one));
  Matrix4x4 lightProj = Orthographic(-radius, radius, -radius, radius, 0.1f, back + radius);
  view_.lightViewProjection = lightProj * lightView;
}

void RenderSystem::CollectPostPasses(const Camera& camera) {
  postRender_.clear();
  // Passes run in the order of the components on the camera's object, and the list is fixed before
  // the first one runs.
  for (const auto& c : camera.gameObject().components())
    if ((c->hookMask() & kHookPostRender) && c->isActiveAndEnabled()) postRender_.push_back(c.get());
}

RenderTexture* RenderSystem::SceneTarget() {
  const RenderTexture& out = screen();
  return GetTemporary(out.width(), out.height(), 24, RenderTextureFormat::DefaultHDR);
}

void RenderSystem::RunPostPasses(RenderTexture* src) {
  RenderTexture& out = screen();
  for (size_t i = 0; i < postRender_.size(); ++i) {
    bool last = i + 1 == postRender_.size();
    // Takes over src, which must come from the pool, and needs at least one pass, or src is never
    // released. Each source is released once read, so the chain itself holds two temporaries at
    // most: of four passes, the third can write into the texture the first one wrote.
    RenderTexture* dst = last ? &out : GetTemporary(out.width(), out.height(), 0, RenderTextureFormat::DefaultHDR);
    postRender_[i]->OnPostRender(*src, *dst);
    ReleaseTemporary(src);
    src = dst;
  }
}

void RenderSystem::RenderPostChain(const Camera& camera) {
  CollectPostPasses(camera);
  // Runs the passes on a scene target into which no scene has been drawn.
  if (!postRender_.empty()) RunPostPasses(SceneTarget());
}

void RenderSystem::RenderCamera(Camera& camera) {
  BuildDrawList(camera);
  CollectPostPasses(camera);
  if (postRender_.empty()) {
    device_->RenderScene(screen(), view_, items_);
    return;
  }
  RenderTexture* src = SceneTarget();
  device_->RenderScene(*src, view_, items_);
  RunPostPasses(src);
}

void RenderSystem::OnRender() {
  device_->BeginFrame();
  // Starts from what is still held, so temporaries kept across frames count towards this frame's
  // peak.
  peakInUse_ = inUse_;
  if (Camera* camera = mainCamera()) {
    RenderCamera(*camera);
  } else {
    // Without a camera an empty scene is still rendered, so the overlay is not drawn over the
    // previous frame's picture.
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
  // The extra one is the screen target, which is not in the pool.
  lastStats_.renderTextures = static_cast<int>(pool_.size()) + 1;
  lastStats_.temporariesPeak = peakInUse_;
  if (lastStats_.drawCalls > busiestStats_.drawCalls) busiestStats_ = lastStats_;
}

}  // namespace engine
