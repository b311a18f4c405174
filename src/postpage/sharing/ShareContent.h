#pragma once

#include "base/Json.h"
#include "ui/ViewController.h"

#include <functional>
#include <string>

namespace postpage {

// The picture of a share, by image id (a number or its text): fetched through the image cache, so
// the main loop never waits for it. `done` gets the picture's bytes, empty when it could not be had
// (the share then goes without a picture).
void loadShareImage(const base::Json& imageId, std::function<void(std::string imageData)> done);

// The post's shares style the sharing client's editor alike: a 100 × 40 title view with the centred
// "分享话题" and grey-blue bar buttons.
void styleShareEditor(ui::ViewController& editor);

} // namespace postpage
