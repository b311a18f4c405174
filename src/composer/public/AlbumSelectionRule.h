#pragma once

#include "kits/MultiImagePicker.h"

#include "ui/ViewController.h"

#include <cstddef>
#include <memory>

// The album pickers' answer to a tap on a picture, shared by the composers and the reply bars: a toast
// over the picker when a limit is reached, and a yes only while the picker's own maximum allows one
// more. `selectedCount` pictures are chosen already.
bool albumPickerMaySelect(kits::MultiImagePicker& picker, std::size_t selectedCount);

// Presents the album picker over `host` in a navigation controller of the client's: at least one
// picture, at most `maximum`, titled "照片".
std::shared_ptr<kits::MultiImagePicker> presentAlbumPicker(ui::ViewController& host,
    std::weak_ptr<kits::MultiImagePickerDelegate> delegate, std::size_t maximum = 9);
