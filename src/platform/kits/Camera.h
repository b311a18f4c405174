#pragma once

#include <optional>
#include <string_view>

namespace kits {

// The device's camera as the client asks about it: whether the member lets it record video. There is
// no capture here; the answer comes from configuration (tests, and `velmora --camera`). A fresh
// install has not asked yet. Main thread only.
class Camera {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    static Camera& shared();

    AuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }

    // "not-asked", "restricted", "denied", "authorised"; nullopt for anything else.
    static std::optional<AuthorizationStatus> statusNamed(std::string_view name);

private:
    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
};

} // namespace kits
