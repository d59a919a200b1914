// Routines: the coroutine plumbing of Routine.h and the World's routine phase.
#include "engine/core/Routine.h"

#include <cassert>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DEFLECT_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define DEFLECT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define DEFLECT_POISON(p, n) ((void)(p), (void)(n))
#define DEFLECT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Returning the parent's handle resumes it directly, without growing the stack. A top routine has
// no parent: it marks its slot done and hands control back to whoever called resume(), which then
// calls FinishSlot. The frame stays suspended here until something destroys it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    if (p.slot) p.slot->current = p.parent;
    return p.parent;
  }
  if (p.slot) p.slot->done = true;
  return std::noop_coroutine();
}

namespace {

// Coroutine frames by size class (64-byte steps up to 4 KiB; larger ones go to the heap each
// time). A freed frame keeps the link to the next free one in its first bytes. The pool lives
// for the process and is used on the game thread only; under AddressSanitizer the rest of a
// free frame is poisoned, so a use after the routine ended is still reported.
constexpr std::size_t kFrameStep = 64, kFrameClasses = 64;
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* gFreeFrames[kFrameClasses] = {};

// Rounds up to whole steps, counted from zero: 200 bytes gives (200 + 63) / 64 - 1 = 3, a 256-byte
// block. 4096 bytes is class 63, the last one pooled; 4097 gives 64 and goes to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

// A new block gets the full size of its class, not the size asked for, so that any later frame of
// that class fits in it.
void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = gFreeFrames[c]) {
    DEFLECT_UNPOISON(f, (c + 1) * kFrameStep);
    gFreeFrames[c] = f->next;
    return f;
  }
  return ::operator new((c + 1) * kFrameStep);
}

// The size must lead to the same class as in operator new, or a block would land on a list whose
// frames are too big for it.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = gFreeFrames[c];
  gFreeFrames[c] = f;
  // The link itself stays readable, because the next operator new of this class follows it.
  DEFLECT_POISON(reinterpret_cast<char*>(f) + sizeof(FreeFrame), (c + 1) * kFrameStep - sizeof(FreeFrame));
}

// Only raises the flag, since the frame is still executing; the slot is finished once resume()
// returns.
void Routine::promise_type::unhandled_exception() {
  Debug::LogError("routine", "a routine threw; it is stopped");
  if (slot) slot->stopRequested = true;
}

// The nested routine shares its caller's slot, so its waits park the whole chain and current
// points at the innermost frame. Returning h_ starts the body at once, in the same frame.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  h_.promise().parent = parent;
  h_.promise().slot = parent.promise().slot;
  if (h_.promise().slot) h_.promise().slot->current = h_;
  return h_;
}

bool RoutineHandle::running() const { return slot_ && slot_->id == id_ && !slot_->done; }

// Parks the suspending frame in its slot with what it waits for; it resumes on a later frame.
static RoutineSlot& Suspend(Routine::Handle h, RoutineSlot::Wait wait, double target = 0) {
  assert(h.promise().slot && "co_await of a routine wait outside a started routine");
  RoutineSlot& s = *h.promise().slot;
  s.current = h;
  s.wait = wait;
  s.target = target;
  // Recording the frame is what makes even a zero or negative wait last until a later frame.
  s.frame = World::Current()->clock().frameCount;
  return s;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // The target is an absolute time: at time 10, a wait of 2 stores 12, and ResumeRoutines compares
  // the clock with that.
  Suspend(h, RoutineSlot::Wait::GameTime, World::Current()->clock().time + seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
  Suspend(h, RoutineSlot::Wait::RealTime, World::Current()->clock().unscaledTime + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const { Suspend(h, RoutineSlot::Wait::Frame); }

void WaitUntil::await_suspend(Routine::Handle h) const { Suspend(h, RoutineSlot::Wait::Until).until = predicate; }

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  DEFLECT_FAIL_IF(!owner.gameObject().activeInHierarchy(), "routine",
                  "cannot start a routine on inactive object \"" + owner.name() + "\"", {});
  std::unique_ptr<RoutineSlot> slot;
  if (!freeSlots_.empty()) {
    slot = std::move(freeSlots_.back());
    freeSlots_.pop_back();
  } else {
    slot = std::make_unique<RoutineSlot>();
    // Room for every slot to come back at once: a routine ending never allocates.
    freeSlots_.reserve(routines_.size() + 1);
  }
  RoutineSlot* s = slot.get();
  // A fresh id for each start makes handles to the slot's earlier routine read as not running.
  s->id = nextRoutineId_++;
  s->owner = &owner;
  // From here the slot owns the frame; Release empties the Routine, so its destructor no longer
  // destroys it.
  s->top = routine.Release();
  s->current = s->top;
  s->top.promise().slot = s;
  s->wait = RoutineSlot::Wait::None;
  s->done = false;
  s->stopRequested = false;
  s->frame = clock_.frameCount;
  // Listed before the first resume, so that StopRoutinesOf finds the routine even when its own
  // body triggers the stop.
  routines_.push_back(std::move(slot));
  ++owner.routineCount_;
  RoutineHandle handle(s, s->id);
  // While this is set, a stop only raises stopRequested, as a frame must not be destroyed while it
  // executes. The check after resume() carries the stop out.
  s->running = true;
  s->current.resume();
  s->running = false;
  if (s->stopRequested || s->done) FinishSlot(*s);
  return handle;
}

// Destroying the top frame also destroys nested ones, because the awaited Routine objects live
// inside their callers' frames. A second call changes nothing: top and owner are already empty, so
// routineCount_ drops only once per start.
void World::FinishSlot(RoutineSlot& s) {
  if (s.top) {
    s.top.destroy();
    s.top = {};
  }
  s.current = {};
  s.until = nullptr;
  if (s.owner && s.owner->routineCount_ > 0) --s.owner->routineCount_;
  s.owner = nullptr;
  s.done = true;
}

void World::StopRoutine(RoutineHandle& h) {
  RoutineSlot* s = h.slot();
  h = {};
  if (!s) return;
  if (s->running)
    s->stopRequested = true;
  else
    FinishSlot(*s);
}

void World::StopRoutinesOf(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& sp : routines_) {
    RoutineSlot& s = *sp;
    if (s.owner != &owner || s.done) continue;
    if (s.running)
      s.stopRequested = true;
    else
      FinishSlot(s);
  }
}

// Counts rather than returning the list's size, since ended slots stay listed until
// CompactRoutines.
size_t World::runningRoutines() const {
  size_t n = 0;
  for (auto& s : routines_)
    if (!s->done) ++n;
  return n;
}

void World::ResumeRoutines() {
  const int frame = clock_.frameCount;
  const double t = clock_.time, rt = clock_.unscaledTime;
  // Routines started during this loop are appended past n and have already run to their first
  // wait. The list may reallocate then, hence the index and the pointer to the slot, which itself
  // does not move.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot* s = routines_[i].get();
    if (s->done || s->frame >= frame) continue;
    bool ready = false;
    switch (s->wait) {
      case RoutineSlot::Wait::None:
      case RoutineSlot::Wait::Frame: ready = true; break;
      case RoutineSlot::Wait::GameTime: ready = t >= s->target - kTimeEpsilon; break;
      case RoutineSlot::Wait::RealTime: ready = rt >= s->target - kTimeEpsilon; break;
      case RoutineSlot::Wait::Until: ready = !s->until || s->until(); break;
    }
    // A predicate can run game code that stops this very routine, so done is tested again before
    // resuming.
    if (!ready || s->done) continue;
    s->wait = RoutineSlot::Wait::None;
    s->running = true;
    s->current.resume();
    s->running = false;
    if (s->stopRequested || s->done) FinishSlot(*s);
  }
}

// Keeps the running slots in order and recycles the rest: A (done), B, C (done), D becomes B, D,
// with A and C on freeSlots_. It shifts positions, so it must not run inside the loop of
// ResumeRoutines.
void World::CompactRoutines() {
  auto keep = routines_.begin();
  for (auto it = routines_.begin(); it != routines_.end(); ++it) {
    if ((*it)->done) {
      FinishSlot(**it);
      freeSlots_.push_back(std::move(*it));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  routines_.erase(keep, routines_.end());
}

}  // namespace engine
