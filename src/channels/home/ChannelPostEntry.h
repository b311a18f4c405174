#pragma once

#include "base/Json.h"

#include <string>

namespace ui {
class ViewController;
}

// The new-post button of the list-style channel homes: the composer opens with the channel chosen,
// on the channel's posting template when the member keeps no draft.
class ChannelPostEntry {
public:
    struct Channel {
        std::string kindId;
        // The channel record shown by the home (its "kind" names the channel, "k_status" its kinds);
        // null when none is shown yet.
        base::Json record;
        bool buyMoneyPostChannel = false;
        bool buyGiftPostChannel = false;
        // The circle home: no template for "k_status" 4, which posts through the voice composer, and
        // the paid flags and the "发帖" title go to the composer.
        bool circleHome = false;
    };

    // Login first; then the progress HUD and, without a stored draft ("arraycount" 0), the template
    // request (in `host`'s request scope), else the composer at once.
    static void clickedCreatePostBtn(ui::ViewController& host, const Channel& channel);
    // The composer without a template, presented over `host` in a navigation controller.
    static void creatPost(ui::ViewController& host, const Channel& channel);
};
