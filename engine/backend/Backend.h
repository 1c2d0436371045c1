#pragma once
// Backend is what the runner drives: the platform's screen (a desktop window, or the browser
// page's canvas) with its events, sound and real clock, or the headless screen with its manual
// clock. Open makes the screen and plugs its drawing into the engine's phases; each frame is
// framed by BeginFrame and EndFrame.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/CommandLine.h"
#include "engine/backend/FrameOutput.h"

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    // False, with the reason in error, when the screen cannot be made.
    virtual bool Open(const Options& options, std::string& error) = 0;
    // Before a frame: window events become input, the clock steps (headless). May wait while
    // nothing needs a frame.
    virtual void BeginFrame() = 0;
    // After a frame: keeps the frame rate (window).
    virtual void EndFrame() = 0;
    // The window was closed.
    virtual bool closed() const = 0;
    // The screen's frames; null before Open.
    virtual FrameOutput* output() = 0;
    virtual void Close() = 0;
    // Where the platform calls the frames itself (the browser's animation frames), the backend
    // keeps the two functions and returns true at once: from then on frame() runs one frame and
    // returns false when the run is over, and finish() then ends it. False where the runner
    // loops itself.
    virtual bool DriveFrames(const std::function<bool()>& frame, const std::function<void()>& finish) {
        (void)frame;
        (void)finish;
        return false;
    }
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// The platform's screen: a window on the desktop, the page's canvas in the browser. The build
// picks which (each platform's backend is its own source file).
std::unique_ptr<Backend> MakePlatformBackend();

}  // namespace engine
