#include "kits/Camera.h"

#include "base/Singleton.h"

namespace kits {

Camera& Camera::shared()
{
    return base::Singleton<Camera>::instance();
}

std::optional<Camera::AuthorizationStatus> Camera::statusNamed(std::string_view name)
{
    if (name == "not-asked")
        return AuthorizationStatus::NotDetermined;
    if (name == "restricted")
        return AuthorizationStatus::Restricted;
    if (name == "denied")
        return AuthorizationStatus::Denied;
    if (name == "authorised")
        return AuthorizationStatus::Authorized;
    return std::nullopt;
}

} // namespace kits
