#pragma once

#include "composer/public/WaitUploadImage.h"
#include "composer/tools/KRWaitUploadImageView.h"

#include "gfx/Image.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PaidStepHost;

// The paid step's preview pictures: up to three, the composer's given ones uploaded anew, more from
// the camera or the album. It answers the strip and the pickers, as a part of its step.
class PaidStepPreviews : public KRWaitUploadImageViewDelegate,
                         public kits::MultiImagePickerDelegate,
                         public kits::CameraPickerDelegate {
public:
    static constexpr std::size_t kCapacity = 3;

    explicit PaidStepPreviews(PaidStepHost& host);
    PaidStepPreviews(const PaidStepPreviews&) = delete;
    PaidStepPreviews& operator=(const PaidStepPreviews&) = delete;

    // The strip in the layout's picture area, holding a copy of each given preview; once the step's view
    // loaded.
    void load();
    // The strip as wide as the page and as tall as its pictures.
    void fitWidth(double width);

    // A preview the composer gave; null past those given. Only its small and full pictures are used.
    const std::shared_ptr<WaitUploadImage>& given(std::size_t index) const;
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return waitView_; }
    // The previews' picture tags in order; none while one has not uploaded.
    std::optional<std::string> tags() const;

    // The member tapped the strip's add button; the sheet offers the camera and the album.
    void waitUploadImageviewDidClickedAddPhotoBtn() override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&) override { }
    void imagePickerDidCancel(kits::MultiImagePicker&) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker&) override;

private:
    std::shared_ptr<PaidStepPreviews> shared();
    void takePhoto();
    void chooseFromAlbum();
    void addPreview(const gfx::Image& picture);

    PaidStepHost& host_;
    std::shared_ptr<KRWaitUploadImageView> waitView_;
};
