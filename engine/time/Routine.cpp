/*
 * Runs coroutines piece by piece from the engine's frames and fixed steps. Start takes over a
 * routine and runs it to its first wait; there Suspend writes into its task what it waits for and
 * which coroutine to resume. ResumeFrame and ResumeFixedStep test these records and Run the tasks
 * that are due. Nested routines share the root's task, so only its leaf moves as they begin and
 * end. Finished tasks stay listed until Compact at the end of ResumeFrame, which keeps the loops'
 * indices good while routines start and stop others.
 */
#include "engine/time/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/device/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Timed waits compare sums of frame times; this absorbs the rounding of adding 1/60 many times.
constexpr double kEpsilon = 1e-7;
}

// A nested routine passes control straight back to the one awaiting it, and the leaf moves up with
// it. A root has no continuation, so control returns to Run, which finds it done.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

// The child takes over its parent's task, so that a wait inside it is recorded there. Returning
// its handle starts it at once, within the same resume.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    if (cp.task) cp.task->leaf = child;
    return child;
}

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double deadline, std::function<bool()> until) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->leaf = h;
    task->wait = kind;
    task->deadline = deadline;
    // ResumeFrame skips a task until the frame count has passed this, so even a wait of zero
    // seconds lasts into a later frame.
    task->suspendFrame = Time::frameCount();
    task->suspendFixedStep = RoutineScheduler::Instance().fixedStepCount();
    task->until = std::move(until);
    task->untilNeedsFrames = true;
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    detail::Suspend(h, WaitKind::GameSeconds, Time::time() + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    detail::Suspend(h, WaitKind::RealSeconds, Time::unscaledTime() + seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFrame, 0); }
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    detail::Suspend(h, WaitKind::FixedUpdate, 0);
}
void WaitUntil::await_suspend(Routine::Handle h) {
    detail::Suspend(h, WaitKind::Until, 0, std::move(predicate));
    // Set after Suspend, which puts the flag back to true.
    if (RoutineTask* task = h.promise().task) task->untilNeedsFrames = needsFrames;
}

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler scheduler;
    return scheduler;
}

RoutineHandle RoutineScheduler::Start(RoutineOwner owner, Routine routine) {
    // Nothing to run gives the empty handle: id 0, which no task has, since ids start at 1.
    if (!routine.valid() || routine.done()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = _nextId++;
    task->owner = std::move(owner);
    task->root = routine.release();
    task->root.promise().task = task.get();
    task->leaf = task->root;
    // The list holds pointers, so this reference stays good when the routine starts others and the
    // list grows.
    RoutineTask& ref = *task;
    _tasks.push_back(std::move(task));
    // Like any call, a started routine runs at once up to its first wait.
    Run(ref);
    return RoutineHandle{ref.id};
}

void RoutineScheduler::Run(RoutineTask& task) {
    task.wait = WaitKind::None;
    task.until = {};
    task.running = true;
    // While a routine runs, the depth keeps Compact from removing tasks that callers further up
    // still use.
    ++_depth;
    task.leaf.resume();
    --_depth;
    task.running = false;
    if (task.root.done() || task.stopped) Finish(task);
}

void RoutineScheduler::Finish(RoutineTask& task) {
    if (task.finished) return;
    // Set first: destroying the coroutine runs the destructors of its locals, which may come back
    // here through Stop.
    task.finished = true;
    if (task.root) {
        // A nested routine's exception is rethrown in the one awaiting it, so only what the root
        // let through arrives here. That of a stopped routine is dropped unlogged.
        if (!task.stopped && task.root.done() && task.root.promise().exception) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(task.root.promise().exception);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            // A routine runs only while its owner lives, so the owner is there to be named.
            std::string where = "in a routine";
            if (task.owner.describe && task.OwnerAlive()) where += " of " + task.owner.describe();
            Log::Exception(what, where);
        }
        task.root.destroy();
        task.root = {};
    }
    task.until = {};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& t : _tasks) {
        if (t->id != handle.id) continue;
        if (t->finished) return;
        t->stopped = true;
        // A routine that stops itself is finished once it has suspended.
        if (!t->running) Finish(*t);
        return;
    }
}

void RoutineScheduler::StopAll(const void* ownerKey) {
    for (auto& t : _tasks) {
        // A null key matches nothing, so routines started without an owner key go on.
        if (t->finished || !ownerKey || t->owner.key != ownerKey) continue;
        t->stopped = true;
        if (!t->running) Finish(*t);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& t : _tasks)
        if (t->id == handle.id) return !t->finished;
    return false;
}

void RoutineScheduler::ResumeFrame() {
    const int64_t frame = Time::frameCount();
    const double now = Time::time();
    const double real = Time::unscaledTime();
    // Routines started while resuming are appended; they have already run to their first wait.
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        if (t.finished || t.running) continue;
        if (!t.OwnerAlive()) {  // the owner's object is gone: the routine ends without running on
            t.stopped = true;
            Finish(t);
            continue;
        }
        if (t.suspendFrame >= frame) continue;
        bool due = false;
        switch (t.wait) {
            case WaitKind::GameSeconds: due = now + kEpsilon >= t.deadline; break;
            case WaitKind::RealSeconds: due = real + kEpsilon >= t.deadline; break;
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Until: due = !t.until || t.until(); break;
            case WaitKind::FixedUpdate:
            case WaitKind::None: break;
        }
        if (due && !t.finished) Run(t);
    }
    Compact();
}

void RoutineScheduler::ResumeFixedStep() {
    // Counted before the loop: a routine suspended at count 4 is due in step 5, and if it then
    // waits again it holds 5 and is due in step 6.
    ++_fixedSteps;
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        if (t.finished || t.running || t.wait != WaitKind::FixedUpdate) continue;
        if (!t.OwnerAlive()) {
            t.stopped = true;
            Finish(t);
            continue;
        }
        if (t.suspendFixedStep < _fixedSteps) Run(t);
    }
}

void RoutineScheduler::Compact() {
    if (_depth > 0) return;
    _tasks.erase(std::remove_if(_tasks.begin(), _tasks.end(), [](const auto& t) { return t->finished; }),
                 _tasks.end());
}

std::optional<double> RoutineScheduler::NextDeadline() const {
    std::optional<double> best;
    const float scale = Time::timeScale();
    for (auto& t : _tasks) {
        if (t->finished) continue;
        double in;
        // Game time left is turned into unscaled time: 1 second left at scale 0.5 is due in 2
        // seconds.
        if (t->wait == WaitKind::GameSeconds) {
            if (scale <= 0) continue;  // stands still until the game is resumed
            in = (t->deadline - Time::time()) / scale;
        } else if (t->wait == WaitKind::RealSeconds) {
            in = t->deadline - Time::unscaledTime();
        } else {
            continue;
        }
        in = std::max(0.0, in);
        if (!best || in < *best) best = in;
    }
    return best;
}

bool RoutineScheduler::NeedsEveryFrame() const {
    for (auto& t : _tasks)
        if (!t->finished && (t->wait == WaitKind::NextFrame || (t->wait == WaitKind::Until && t->untilNeedsFrames) ||
                             t->wait == WaitKind::FixedUpdate))
            return true;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& t : _tasks)
        if (!t->finished) ++n;
    return n;
}

// Ids are not restarted, so a handle kept from before cannot name a routine started later.
void RoutineScheduler::Clear() {
    for (auto& t : _tasks) {
        t->stopped = true;
        Finish(*t);
    }
    _tasks.clear();
    _fixedSteps = 0;
}

}  // namespace engine
