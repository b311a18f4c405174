#pragma once

#include "gfx/Image.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

// One picture from the album or the camera, for a screen that uploads a single image (an avatar, a
// channel icon). It hides the status bar while its picker shows, hands the picture on and closes
// the picker; a cancel only closes it. The screen keeps the returned object while the picker shows.
class SinglePicturePicker : public kits::MultiImagePickerDelegate,
                            public kits::CameraPickerDelegate,
                            public std::enable_shared_from_this<SinglePicturePicker> {
public:
    using Picked = std::function<void(const gfx::Image&)>;

    // Presents the picker for `source` over `host`, or nothing (and null) when the source is missing.
    static std::shared_ptr<SinglePicturePicker> present(
        ui::ViewController& host, kits::ImagePickerSourceType source, Picked picked);

    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker& picker) override;

private:
    explicit SinglePicturePicker(Picked picked)
        : picked_(std::move(picked))
    {
    }
    void finish(ui::ViewController& picker, const gfx::Image* image);

    Picked picked_;
};
