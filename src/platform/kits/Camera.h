#pragma once

#include "gfx/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace kits {

// The device's camera as the client asks about it: whether the member lets it record, and the photo
// it takes. There is no capture here; both come from configuration (tests, and `velmora --camera`).
// A fresh install has not asked yet and has no photo to take. Main thread only.
class Camera {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    static Camera& shared();

    AuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }

    // "not-asked", "restricted", "denied", "authorised"; nullopt for anything else.
    static std::optional<AuthorizationStatus> statusNamed(std::string_view name);

    // The picture file every photo taken is; empty: no camera to take one with.
    const std::string& photoPath() const { return photoPath_; }
    void setPhotoPath(std::string path) { photoPath_ = std::move(path); }
    bool isAvailable() const { return !photoPath_.empty(); }

    // The picture the photo file at `path` holds, as the camera takes it; nullopt when it is not a
    // readable picture file. A running camera takes the same still again and again: the last one stays
    // decoded while the file keeps its identity, size and modification time (a file changed within
    // the last two seconds is compared by its bytes too, as file times tick coarsely). Any thread.
    static std::optional<gfx::Image> photoAt(const std::string& path);

    // How long the camera looks before a code is read from its picture (a real one needs a few
    // frames to focus); 0 reads the first frame. A tour's picture may wait up to 3 s for transfers
    // to end: on a tour the camera looks longer, so the picture shows the scanner.
    static constexpr double kReadDelay = 1.0;
    static constexpr double kTourReadDelay = 4.5;
    double readDelay() const { return readDelay_; }
    void setReadDelay(double seconds) { readDelay_ = seconds > 0 ? seconds : 0; }

private:
    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
    std::string photoPath_;
    double readDelay_ = 0;
};

} // namespace kits
