#pragma once
// Event is a list of listeners called in the order they were added (a button's click, a scroll
// view's value change). Adding or removing a listener while it is being invoked is safe: the
// invocation works on the list as it was when it began.
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }
    // The listeners as they are now (a copy can be added to another event).
    const std::vector<Listener>& listeners() const { return _listeners; }
    void Invoke(Args... args) const {
        auto snapshot = _listeners;
        for (auto& l : snapshot)
            if (l) l(args...);
    }

private:
    std::vector<Listener> _listeners;
};

}  // namespace engine
