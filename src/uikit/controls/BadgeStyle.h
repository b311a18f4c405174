#pragma once

#include "ui/Label.h"

namespace uikit {

// The look every member badge beside a name shares: white 10-point text, centred, on a rounded
// 1.5-point rectangle.
void styleBadge(ui::Label& label);

} // namespace uikit
