#pragma once
// Culture is the name of the formatting culture of the calling thread, as the application
// controller sets it at start-up ("en-US"). It is one value per thread and lives with the thread.
// The engine formats numbers and dates in en-US whatever the name holds (see EnUs.h); the name
// is kept so code that asks for the culture reads what was set.
#include <string>

namespace engine {

class Culture {
public:
    static void SetCurrentThreadCulture(std::string name);
    // "" until set on this thread: the process default.
    static std::string CurrentThreadCulture();
};

}  // namespace engine
