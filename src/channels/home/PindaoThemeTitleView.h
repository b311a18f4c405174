#pragma once

#include "uikit/controls/PostManagerView.h"

// The order menu of a channel home: the plain pop-up list, dropped under the navigation title.
class PindaoThemeTitleView : public PostManagerView {
public:
    using PostManagerView::PostManagerView;

    // Shows the list, then centres it under the title (4 points left of the screen's centre).
    void show();
};
