#pragma once

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <cstdint>
#include <memory>

class Pindao;

namespace channeladmin {

// The channel form (picture, name, description), hosted as a child by the channel's edit page, which
// lays out its view.
struct EditChannelFormParams {
    std::shared_ptr<Pindao> pindao;
    // Where the page was opened from; the form looks the same for every mode.
    int32_t pindaoMode = 0;
};
inline constexpr Route<EditChannelFormParams> kEditChannelFormRoute{routes::kEditChannelForm};

} // namespace channeladmin
