#pragma once
// Routines are the engine's timed coroutines: long-running behaviour written as straight code
// that waits game seconds, real seconds, a frame, a fixed step, a condition or another routine.
//
//   engine::Routine Countdown() { co_await engine::WaitForSeconds(1); ... }
//   _handle = StartRoutine(Countdown());
//
// A Routine is a move-only task. StartRoutine hands it to the scheduler, which owns it from then
// on and destroys it when it ends, when it is stopped, or when its component's object is gone.
// An exception that escapes a routine is logged as an exception and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct RoutineTask;

// Who a routine belongs to, as the scheduler sees it: an identity (to stop all of one owner's
// routines), whether the owner still lives (a routine ends with it), and how to name it when a
// routine throws. The scheduler needs nothing else of it.
struct RoutineOwner {
    const void* key = nullptr;
    std::function<bool()> alive;            // empty: lives as long as the scheduler
    std::function<std::string()> describe;  // empty: "a routine"
};

// Tag base of everything a Routine may co_await (besides another Routine).
struct RoutineAwaitable {};

// [[nodiscard]]: a routine made and dropped (`Later();` for `StartRoutine(Later())`) never runs.
class [[nodiscard("a routine runs only when started: StartRoutine(...) or co_await it")]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        template <class A>
        A&& await_transform(A&& awaitable) {
            static_assert(std::is_base_of_v<RoutineAwaitable, std::remove_cvref_t<A>> ||
                              std::is_same_v<std::remove_cvref_t<A>, Routine>,
                          "a Routine can co_await only WaitForSeconds, WaitForSecondsRealtime, NextFrame, "
                          "WaitForFixedUpdate, WaitUntil, a web request, a WorkerJob or another Routine");
            return std::forward<A>(awaitable);
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(_h); }
    bool done() const { return !_h || _h.done(); }

    // Awaiting a routine runs it to its end before the caller goes on.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    Awaiter operator co_await() & { return Awaiter{_h}; }
    Awaiter operator co_await() && { return Awaiter{_h}; }

    Handle release() { return std::exchange(_h, {}); }

private:
    explicit Routine(Handle h) : _h(h) {}
    void Reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

// Names a started routine. Stopping it once it has ended, or stopping it twice, does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, FixedUpdate, Until };

// The scheduler's record of one running routine: its root coroutine, the innermost coroutine
// that is suspended now, and what that one waits for.
struct RoutineTask {
    uint64_t id = 0;
    RoutineOwner owner;
    bool OwnerAlive() const { return !owner.alive || owner.alive(); }
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double deadline = 0;
    int64_t suspendFrame = 0;
    int64_t suspendFixedStep = 0;
    std::function<bool()> until;
    bool untilNeedsFrames = true;  // false: tested in the frames that run, asks for none
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double deadline, std::function<bool()> until = {});
}

// Waits seconds of game time; resumes on the first frame after they have passed. Stands still
// while the time scale is 0.
struct WaitForSeconds : RoutineAwaitable {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits seconds of unscaled time: goes on while the game is paused.
struct WaitForSecondsRealtime : RoutineAwaitable {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame : RoutineAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes right after the next fixed step.
struct WaitForFixedUpdate : RoutineAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one) in which the predicate holds. By default it keeps
// the frames coming; a wait for something that only changes inside a frame that another cause
// runs anyway (whose maker then asks for one more frame) can say it needs none.
struct WaitUntil : RoutineAwaitable {
    explicit WaitUntil(std::function<bool()> predicate, bool needsFrames = true)
        : predicate(std::move(predicate)), needsFrames(needsFrames) {}
    std::function<bool()> predicate;
    bool needsFrames = true;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Holds every running routine and every timed wait. The engine resumes it once per frame
// (after Update) and after each fixed step, and asks it when the next wait is due.
class RoutineScheduler {
public:
    static RoutineScheduler& Instance();

    RoutineHandle Start(RoutineOwner owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const void* ownerKey);
    bool IsRunning(RoutineHandle handle) const;

    void ResumeFrame();
    void ResumeFixedStep();

    // Seconds of unscaled time until the earliest timed wait is due; nullopt when none waits on time.
    std::optional<double> NextDeadline() const;
    // True when some routine waits for the next frame, a fixed step or a condition.
    bool NeedsEveryFrame() const;
    size_t Count() const;
    void Clear();

    int64_t fixedStepCount() const { return _fixedSteps; }

private:
    void Run(RoutineTask& task);
    void Finish(RoutineTask& task);
    void Compact();

    std::vector<std::unique_ptr<RoutineTask>> _tasks;
    uint64_t _nextId = 1;
    int64_t _fixedSteps = 0;
    int _depth = 0;
};

}  // namespace engine
