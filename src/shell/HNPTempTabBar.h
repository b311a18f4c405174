#pragma once

#include "ui/TabBar.h"

// The tab bar under the root's custom bar: it keeps its own buttons out of sight, so only the
// custom bar's buttons take taps.
class HNPTempTabBar : public ui::TabBar {
public:
    using ui::TabBar::TabBar;

    void layoutSubviews() override;
};
