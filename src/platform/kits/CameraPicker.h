#pragma once

#include "base/BackgroundQueue.h"
#include "gfx/Image.h"
#include "ui/ViewController.h"

#include <memory>

namespace kits {

class CameraPicker;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What a picker hands over when a photo was taken.
struct PickedMedia {
    gfx::Image originalImage;
    ImagePickerSourceType sourceType = ImagePickerSourceType::Camera;
};

class CameraPickerDelegate {
public:
    virtual ~CameraPickerDelegate() = default;
    virtual void cameraPickerDidFinishPicking(CameraPicker&, const PickedMedia&) { }
    virtual void cameraPickerDidCancel(CameraPicker&) { }
};

// The camera screen: the configured photo (Camera::photoPath) behind a shutter and a cancel button.
// The shutter hands the photo to the delegate, which dismisses the picker; so does cancel. Present it
// only when isSourceTypeAvailable says so.
class CameraPicker : public ui::ViewController {
public:
    static constexpr const char* kShutterIdentifier = "camera-shutter";
    static constexpr const char* kCancelIdentifier = "camera-cancel";

    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType = ImagePickerSourceType::Camera;
    void setDelegate(std::weak_ptr<CameraPickerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The shutter: the photo is read off the main loop and handed over on a later turn; a photo that
    // cannot be read is reported as a cancel.
    void takePicture();
    void cancel();

    void viewDidLoad() override;

private:
    std::weak_ptr<CameraPickerDelegate> delegate_;
    base::BackgroundTask task_;
    base::BackgroundTask previewTask_;
};

} // namespace kits
