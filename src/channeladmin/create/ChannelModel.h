#pragma once

#include "gfx/Color.h"

#include <cstdint>
#include <string>
#include <vector>

// One kind a channel can be created as: how its card shows it and the kind bits sent for it.
struct ChannelModel {
    // Picture name of the kind, a resource of the application.
    std::string iconImage;
    // Shown on the card; also what the picker's buttons are titled.
    std::string name;
    std::string detial;
    gfx::Color bgColor;
    // Place in the catalogue, 0 to 7: the card's page in the card row.
    int32_t index = 0;
    // The kind's `k_status` value.
    int32_t flag = 0;

    // The eight kinds in display order (not bit order), new on every call.
    static std::vector<ChannelModel> getNormalChannelArray();
    // The name of the kind whose flag is exactly `kStatus`; empty when none is (several bits set).
    static std::string nameOfKind(long kStatus);
};
