#pragma once
// Routines: C++20 coroutines stepped by the engine once per frame, after the named calls.
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartCoroutine(Blink());
// A routine may co_await another Routine: the outer one waits until the inner one ends.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// Older libc++ (the browser toolchain's) keeps coroutines in std::experimental.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstdint>
#include <functional>
#include <utility>

namespace zv {

/// Identifies a running routine for StopCoroutine.
using RoutineId = uint64_t;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledTime, RealTime, Until };
    Kind kind = Kind::NextFrame;
    double until = 0.0;               ///< time to resume at (scaled or unscaled clock)
    float seconds = 0.0f;             ///< requested wait, turned into `until` when first seen
    bool armed = false;               ///< `until` computed
    std::function<bool()> predicate;  ///< for Until
};

/// A resumable routine.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  ///< inner routine being awaited
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Gives up ownership of the coroutine frame (the engine takes it).
    Handle Release() { return std::exchange(handle_, {}); }
    /// True if it holds a coroutine.
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from a routine: the inner one runs now until its first wait.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> outer) {
        Handle child = Release();
        child.resume();
        if (child.done()) {  // finished without waiting: carry on at once
            child.destroy();
            return false;
        }
        outer.promise().child = child;
        outer.promise().wait = RoutineWait{};  // resumed when the child is done
        return true;
    }
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Base of the wait awaitables.
struct WaitBase {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Resumes after s seconds of scaled time (stops while time scale is 0).
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) { wait.kind = RoutineWait::Kind::ScaledTime, wait.seconds = s; }
};

/// Resumes after s seconds of real (unscaled) time.
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) { wait.kind = RoutineWait::Kind::RealTime, wait.seconds = s; }
};

/// Resumes in the first frame in which pred() is true (checked once per frame).
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> pred) {
        wait.kind = RoutineWait::Kind::Until, wait.predicate = std::move(pred);
    }
};

/// Resumes next frame.
struct NextFrame : WaitBase {
    NextFrame() { wait.kind = RoutineWait::Kind::NextFrame; }
};

}  // namespace zv
