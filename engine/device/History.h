#pragma once
// The histories a process keeps for tests and scripted runs (links opened, analytics events, ad
// events) hold the latest entries only, so a long session does not grow them without end.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Entries every history keeps at least.
inline constexpr std::size_t kHistoryKept = 1024;

// Appends, and once the history holds twice kHistoryKept entries drops the older half of them:
// the last kHistoryKept are always there, and the cost stays constant per entry.
template <class T>
void AppendToHistory(std::vector<T>& history, T entry) {
    if (history.size() >= 2 * kHistoryKept) history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kHistoryKept));
    history.push_back(std::move(entry));
}

}  // namespace engine
