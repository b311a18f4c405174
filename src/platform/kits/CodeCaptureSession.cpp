#include "kits/CodeCaptureSession.h"

#include "kits/Camera.h"
#include "kits/QRCodeReader.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kits {

namespace {

struct CodeCaptureFrame {
    std::optional<gfx::Image> picture;
    std::vector<std::string> codes;
};

// The grey of a still as the camera's luma plane gives it: made once per still the camera takes
// (the same file gives the same picture), not for every frame read.
std::shared_ptr<const GreyPlane> lumaOf(const gfx::Image& still)
{
    static std::mutex mutex;
    // The picture is held, so that its pixels stay those the plane was made of.
    static auto* kept = new std::pair<gfx::Image, std::shared_ptr<const GreyPlane>>();
    {
        std::lock_guard lock(mutex);
        if (kept->second && kept->first.sharesPixelsWith(still))
            return kept->second;
    }
    auto luma = std::make_shared<const GreyPlane>(greyPlane(still));
    std::lock_guard lock(mutex);
    *kept = {still, luma};
    return luma;
}

} // namespace

bool CodeCaptureSession::startRunning()
{
    if (running_)
        return true;
    const std::string path = Camera::shared().photoPath();
    if (path.empty())
        return false;
    running_ = true;
    // The task belongs to the session: dropping it with the session drops the completion too.
    task_ = base::BackgroundQueue::shared().run(
        [path, region = rectOfInterest_] {
            CodeCaptureFrame frame;
            frame.picture = Camera::photoAt(path);
            if (frame.picture)
                frame.codes = decodeQRCodes(*lumaOf(*frame.picture), region);
            return frame;
        },
        [this](CodeCaptureFrame frame) {
            if (!running_ || !frame.picture)
                return;
            if (pictureHandler_)
                pictureHandler_(*frame.picture);
            if (!running_ || frame.codes.empty())
                return;
            const double delay = Camera::shared().readDelay();
            if (delay <= 0) {
                reportCodes(frame.codes);
                return;
            }
            // The timer belongs to the session: it dies with it.
            readTimer_ = base::RunLoop::main().schedule(
                delay, false, [this, codes = std::move(frame.codes)] { reportCodes(codes); });
        });
    return true;
}

void CodeCaptureSession::reportCodes(const std::vector<std::string>& codes)
{
    // The picture handler may have stopped the session. The codes handler may close its screen and
    // so the session: it runs from a copy, and nothing of the session is touched after it.
    if (running_ && codesHandler_) {
        CodesHandler report = codesHandler_;
        report(codes);
    }
}

void CodeCaptureSession::stopRunning()
{
    running_ = false;
    task_.cancel();
    readTimer_ = {};
}

} // namespace kits
