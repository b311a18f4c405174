/*
 * Fills the strip of preview pictures and turns its finished uploads into the tags a send carries.
 * The given pictures enter through load(); the member's own come from the strip's add button
 * through a sheet to the camera or album, and then through addPreview(). The strip's image list is
 * the one store of what is held, so the album limit and the tags are both read from it. load() has
 * to run before the pickers or tags() are used, since they reach into the strip without a check.
 */
#include "composer/publish/PaidStepPreviews.h"

#include "composer/public/AlbumSelectionRule.h"
#include "composer/publish/HNPNewPostLayout.h"
#include "composer/publish/PaidStepHost.h"
#include "composer/publish/PostingPublish.h"
#include "composer/replybox/ReplyBarTools.h"

#include "uikit/screens/HNPTopWindowViewController.h"

#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

#include <algorithm>

PaidStepPreviews::PaidStepPreviews(PaidStepHost& host)
    : host_(host)
{
}

// Both limits apply: with five pictures given, index 2 returns the third and index 3 returns null.
const std::shared_ptr<WaitUploadImage>& PaidStepPreviews::given(std::size_t index) const
{
    // Static, because the function returns a reference and a local null pointer would be gone by
    // then.
    static const std::shared_ptr<WaitUploadImage> none;
    const auto& previews = host_.stepPost().previews;
    return index < kCapacity && index < previews.size() ? previews[index] : none;
}

std::shared_ptr<PaidStepPreviews> PaidStepPreviews::shared()
{
    // Points at this part but shares the ownership of the step's controller, so whoever holds the
    // result keeps the whole step alive.
    return std::shared_ptr<PaidStepPreviews>(host_.stepController().sharedController(), this);
}

void PaidStepPreviews::load()
{
    waitView_ = KRWaitUploadImageView::make({0, 40, ui::Screen::main().bounds().width(), 60});
    waitView_->delegate = std::static_pointer_cast<KRWaitUploadImageViewDelegate>(shared());
    waitView_->imageCount = static_cast<int>(kCapacity);
    waitView_->waitCircleView = false;
    host_.stepLayout()->pictureView->addSubview(waitView_);
    // The first three the composer gave; more are left out.
    for (std::size_t i = 0; i < kCapacity; ++i) {
        // A null entry is skipped and the loop goes on, so a later picture still reaches the
        // strip.
        const auto& picture = given(i);
        if (!picture)
            continue;
        // A record of its own: the strip uploads it anew and it gets its own picture id.
        auto preview = std::make_shared<WaitUploadImage>();
        preview->smallImage = picture->smallImage;
        preview->fullImage = picture->fullImage;
        waitView_->addImageOnView(preview);
    }
}

void PaidStepPreviews::fitWidth(double width)
{
    // A layout pass may come before load() has made the strip.
    if (!waitView_)
        return;
    // The height never falls below 60: content of 45 gives 60, content of 130 gives 130.
    ui::Rect frame = waitView_->frame();
    frame.size.width = width;
    frame.size.height = std::max(60.0, waitView_->contentSize().height);
    waitView_->setFrame(frame);
}

void PaidStepPreviews::waitUploadImageviewDidClickedAddPhotoBtn()
{
    host_.stepEndEditing();
    // The sheet's choices hold the part weakly; a choice made after the step went does nothing.
    const std::weak_ptr<PaidStepPreviews> weak = shared();
    auto run = [weak](void (PaidStepPreviews::*step)()) {
        return [weak, step] {
            if (auto part = weak.lock())
                ((*part).*step)();
        };
    };
    presentPictureSourceSheet(
        host_.stepController(), run(&PaidStepPreviews::takePhoto), run(&PaidStepPreviews::chooseFromAlbum));
}

void PaidStepPreviews::takePhoto()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera)) {
        ui::AlertView::make(
            localized("无法打开相机"), localized("可能是由于您使用的是模拟器"), {}, localized("确定"))
            ->show();
        return;
    }
    presentCameraPicker(
        host_.stepController(), std::static_pointer_cast<kits::CameraPickerDelegate>(shared()));
}

void PaidStepPreviews::chooseFromAlbum()
{
    // The picker may take only what still fits: with two held it allows one, and with three it
    // does not open.
    const std::size_t held = waitView_->imageList()->size();
    if (held >= kCapacity)
        return;
    presentAlbumPicker(host_.stepController(),
        std::static_pointer_cast<kits::MultiImagePickerDelegate>(shared()), kCapacity - held);
}

void PaidStepPreviews::addPreview(const gfx::Image& picture)
{
    // A picked picture serves as its own small image, and the layout runs again because the strip
    // may have grown.
    auto preview = std::make_shared<WaitUploadImage>();
    preview->smallImage = picture;
    preview->fullImage = picture;
    waitView_->addImageOnView(preview);
    host_.stepNeedsLayout();
}

void PaidStepPreviews::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    for (const auto& asset : assets)
        addPreview(asset.fullScreenImage);
    host_.stepController().dismissViewController(true);
}

void PaidStepPreviews::imagePickerDidCancel(kits::MultiImagePicker&)
{
    host_.stepController().dismissViewController(true);
}

void PaidStepPreviews::cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media)
{
    // The status bar is shown again on both ways out of the camera, here and on cancel.
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    const std::weak_ptr<PaidStepPreviews> weak = shared();
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto part = weak.lock())
            part->addPreview(asset.fullScreenImage);
    });
    host_.stepController().dismissViewController(true);
}

void PaidStepPreviews::cameraPickerDidCancel(kits::CameraPicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    host_.stepController().dismissViewController(true);
}

// No pictures gives an empty string, which lets a send go on; nullopt means a picture is still
// without its id and stops it. The ids are joined without a separator.
std::optional<std::string> PaidStepPreviews::tags() const
{
    std::string tags;
    for (const auto& picture : *waitView_->imageList()) {
        if (!picture->isUploadSuccess || !picture->imageId)
            return std::nullopt;
        tags += *picture->imageId;
    }
    return tags;
}
