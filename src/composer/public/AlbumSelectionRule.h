#pragma once

#include "kits/MultiImagePicker.h"

#include <cstddef>

// The album pickers' answer to a tap on a picture, shared by the composers and the reply bars: a toast
// over the picker when a limit is reached, and a yes only while the picker's own maximum allows one
// more. `selectedCount` pictures are chosen already.
bool albumPickerMaySelect(kits::MultiImagePicker& picker, std::size_t selectedCount);
