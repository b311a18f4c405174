#pragma once

#include "composer/public/WaitUploadImage.h"

#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"

#include <functional>
#include <memory>
#include <vector>

class KRWaterfallVC;

// The picture home's camera button: a new picture post from the camera or the album, handed to the
// picture composer. It is the pickers' delegate and lives and dies with its screen.
class PicturePostStarter final : public kits::CameraPickerDelegate, public kits::MultiImagePickerDelegate {
public:
    explicit PicturePostStarter(KRWaterfallVC& screen);

    // A visitor logs in; a member chooses the camera or the album.
    void compose();
    void takePhoto();
    void chooseFromAlbum();
    // Presents the picture composer with `images`, without animation.
    void openComposer(const std::vector<std::shared_ptr<WaitUploadImage>>& images);

    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker& picker) override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override;
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override;

private:
    std::shared_ptr<PicturePostStarter> self();
    void dismissPresented(bool animated, std::function<void()> completion = nullptr);

    KRWaterfallVC& screen_;
};
