#pragma once
// WorkerJob runs one piece of work on a worker thread of its own and lets a routine await it:
//
//   auto job = engine::WorkerJob<Decoded>::Run([bytes] { return Decode(bytes); });
//   co_await job;                // resumed with the routines once the work has ended
//   Decoded& d = job.result();   // an exception of the work is rethrown here
//
// The work must not touch the engine's main-thread state (objects, log, preferences). Nobody
// waits for a worker at exit: the state it writes is shared with the handle and outlives both.
// It counts as outside work (OutsideWork) while it runs.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/time/OutsideWork.h"
#include "engine/time/Routine.h"

namespace engine {

template <class T>
class WorkerJob : public RoutineAwaitable {
public:
    static WorkerJob Run(std::function<T()> work) {
        WorkerJob job;
        job._state = std::make_shared<State>();
        auto run = [state = job._state, work = std::move(work), token = OutsideWork::Begin()]() mutable {
            try {
                state->value.emplace(work());
            } catch (...) {
                state->error = std::current_exception();
            }
            state->done.store(true, std::memory_order_release);
            token.Release();
        };
#ifdef __EMSCRIPTEN__
        run();  // the browser build has no threads: the work is done before it is awaited
#else
        std::thread(std::move(run)).detach();
#endif
        return job;
    }

    bool isDone() const { return _state && _state->done.load(std::memory_order_acquire); }
    // Valid once done; rethrows what the work threw.
    T& result() const {
        if (_state->error) std::rethrow_exception(_state->error);
        return *_state->value;
    }

    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, WaitKind::Until, 0, [state = _state] { return state->done.load(std::memory_order_acquire); });
    }
    void await_resume() const noexcept {}

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine
