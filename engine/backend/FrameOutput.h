#pragma once
// FrameOutput is what a backend's screen gives the runner at the end of a run, whatever draws
// it: the figures of the frames it presented and its last frame as a picture.
#include <cstdint>
#include <string>

namespace engine {

class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    // Frames whose picture was new, and frames that equalled the last one presented.
    virtual int64_t framesDrawn() const = 0;
    virtual int64_t framesUnchanged() const = 0;
    // The last frame written as PNG; false with an error in the log on failure.
    virtual bool SavePng(const std::string& path) = 0;
};

}  // namespace engine
