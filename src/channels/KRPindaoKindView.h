#pragma once

#include "ui/View.h"

// The two-column browser of the channel categories: categories on the left, the chosen one's channels
// on the right. A first version.
class KRPindaoKindView : public ui::View {
public:
    using ui::View::View;

    // Reloads the channel column.
    void reloadRightTable();
};
