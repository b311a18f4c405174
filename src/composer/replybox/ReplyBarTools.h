#pragma once

#include "composer/replybox/WaitUploadImageView.h"

#include "gfx/Image.h"
#include "kits/CameraPicker.h"
#include "kits/PhotoAlbum.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the input bars do alike with faces, pictures and the camera; each bar keeps its own reaction.

// Puts `text` at the caret of `textView`: a selection stays, after it, and the caret ends after the
// text.
void insertAtCaret(ui::TextView& textView, const std::string& text);

// The word a picture of the face keyboard stands for ("f000.png" and the like); none for a picture
// that is no face.
std::optional<std::string> faceWordOfPicture(const std::string& faceName);

// Hands a picked picture to the strip, which uploads it.
void addWaitingPicture(WaitUploadImageView& strip, const gfx::Image& smallImage, const gfx::Image& fullImage);

// Presents the camera over `host`, the status bar hidden meanwhile.
void presentCameraPicker(ui::ViewController& host, std::weak_ptr<kits::CameraPickerDelegate> delegate);

// A photo just taken goes into the album; `added` then gets the album's picture of it, while `owner`
// lives. A photo the album refuses, and a picture from anywhere else, add nothing.
void keepCameraPhoto(
    const kits::PickedMedia& media, std::weak_ptr<const void> owner, std::function<void(const kits::PhotoAsset&)> added);

// The red dot on a voice button that says a clip is attached; hidden at first.
std::shared_ptr<ui::Label> makeVoiceDot();
