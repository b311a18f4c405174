#pragma once

#include "kits/ProgressHUD.h"

#include <memory>
#include <string>

// A timed text notice over a view that leaves the view below usable.
class HudUtil {
public:
    // Shows `text` over `view` for `showSecond` seconds of the main loop's clock.
    static void showTextDialog(
        const std::string& text, const std::shared_ptr<ui::View>& view, int showSecond);
    // The notice shown last while it is still up, else null.
    static std::shared_ptr<kits::ProgressHUD> currentNoticeForTesting();
};
