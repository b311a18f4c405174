#pragma once

#include "kits/MultiImagePicker.h"

#include "ui/ViewController.h"

#include <cstddef>
#include <functional>
#include <memory>

// The album pickers' answer to a tap on a picture, shared by the composers and the reply bars: a toast
// over the picker when a limit is reached, and a yes only while the picker's own maximum allows one
// more. `selectedCount` pictures are chosen already.
bool albumPickerMaySelect(kits::MultiImagePicker& picker, std::size_t selectedCount);

// Presents the album picker over `host` in a navigation controller of the client's: at least one
// picture, at most `maximum`, titled "照片".
std::shared_ptr<kits::MultiImagePicker> presentAlbumPicker(ui::ViewController& host,
    std::weak_ptr<kits::MultiImagePickerDelegate> delegate, std::size_t maximum = 9);

// The sheet a composer's add-picture button opens over `host`: "拍照", "从相册选择" and "取消".
void presentPictureSourceSheet(
    ui::ViewController& host, std::function<void()> takePhoto, std::function<void()> chooseFromAlbum);

// The same sheet for a screen whose own members take the photo and open the album.
template <class Screen>
void presentPictureSourceSheet(Screen& host, void (Screen::*takePhoto)(), void (Screen::*chooseFromAlbum)())
{
    const std::weak_ptr<ui::ViewController> weak = host.sharedController();
    auto run = [weak](void (Screen::*step)()) {
        return [weak, step] {
            if (auto* screen = dynamic_cast<Screen*>(weak.lock().get()))
                (screen->*step)();
        };
    };
    presentPictureSourceSheet(host, run(takePhoto), run(chooseFromAlbum));
}

// Closes a picker `composer` opened: the presented one when anything above it presents, else back to
// `composer` on its navigation stack.
void closePickerOver(ui::ViewController& composer);
