#pragma once

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace kits {

// The camera with a QR-code output, as a scanner runs it. The local camera is the picture file of
// Camera::photoPath (`velmora --camera FILE`): once running, the picture is taken off the main loop
// (decoded, and turned grey for the reader, once per version of the file), then shown at once and its codes reported on the main loop after the camera's read
// delay. A still picture reports once; one without a code reports nothing. Main thread only.
class CodeCaptureSession {
public:
    using PictureHandler = std::function<void(const gfx::Image&)>;
    using CodesHandler = std::function<void(const std::vector<std::string>&)>;

    // What the camera shows (the preview), and the codes it read in the order reported.
    void setPictureHandler(PictureHandler handler) { pictureHandler_ = std::move(handler); }
    void setCodesHandler(CodesHandler handler) { codesHandler_ = std::move(handler); }

    // The part of the camera's picture read for codes, normalised (0 to 1 across its width and
    // height); the whole picture unless set. Set before running.
    void setRectOfInterest(const gfx::Rect& rect) { rectOfInterest_ = rect; }
    const gfx::Rect& rectOfInterest() const { return rectOfInterest_; }

    // False, and nothing runs, without a camera.
    bool startRunning();
    // Nothing is reported afterwards.
    void stopRunning();
    bool isRunning() const { return running_; }

private:
    PictureHandler pictureHandler_;
    CodesHandler codesHandler_;
    void reportCodes(const std::vector<std::string>& codes);

    gfx::Rect rectOfInterest_{0, 0, 1, 1};
    base::BackgroundTask task_;
    base::Timer readTimer_;
    bool running_ = false;
};

} // namespace kits
