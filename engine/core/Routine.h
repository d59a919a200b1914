#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Co_WinRoutine() { co_await WaitForSeconds(2); ShowEnd(); }
//   m_handle = StartRoutine(Co_WinRoutine());
//
// StartRoutine runs the body up to its first wait. A wait always resumes on a later frame, in
// the frame's routine phase (after Tick). A routine may co_await another Routine, which runs
// inside it. Routines stop when their object is deactivated or destroyed, or by StopRoutine.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineSlot;

class Routine {
 public:
  struct promise_type {
    RoutineSlot* slot = nullptr;
    std::coroutine_handle<promise_type> parent;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool of recycled blocks (Routine.cpp), so a routine started in play
    // allocates only while the pool grows to the most frames of its size alive at once.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await a nested routine: it runs in the caller's place until it finishes.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// What a started routine is; empty when it could not start or has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineSlot* s, uint64_t id) : slot_(s), id_(id) {}
  // True while the routine has not finished or been stopped.
  bool running() const;
  explicit operator bool() const { return running(); }
  RoutineSlot* slot() const { return running() ? slot_ : nullptr; }
  uint64_t id() const { return id_; }

 private:
  RoutineSlot* slot_ = nullptr;
  uint64_t id_ = 0;
};

// Suspends for this many seconds of game time (scaled).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Suspends for this many seconds of real (unscaled) time.
struct WaitRealtime {
  explicit WaitRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Suspends until the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Suspends until the predicate holds, checked once per frame.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// The engine's record of one started routine (game code holds a RoutineHandle). The World owns
// the slots and recycles them, never freeing one before itself, so handles stay safe.
struct RoutineSlot {
  enum class Wait : uint8_t { None, Frame, GameTime, RealTime, Until };
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle top;      // owned; destroyed when the routine ends or stops
  Routine::Handle current;  // innermost running frame (a nested routine, or top)
  Wait wait = Wait::None;
  double target = 0;
  int frame = 0;  // frame in which it last suspended: it resumes only on a later one
  std::function<bool()> until;
  bool done = true;
  bool running = false;
  bool stopRequested = false;
};

}  // namespace engine
