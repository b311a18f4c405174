#include "composer/publish/HNPNewPostViewController.h"

#include "composer/publish/PaidStepStyle.h"

#include "composer/composers/NewPostViewController.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PublishReply.h"
#include "composer/replybox/ReplyBarTools.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/app/CommunityCurrency.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <charconv>
#include <limits>

// The paid step's preview pictures.

void HNPNewPostViewController::waitUploadImageviewDidClickedAddPhotoBtn()
{
    view()->endEditing(true);
    presentPictureSourceSheet(
        *this, &HNPNewPostViewController::takePhoto, &HNPNewPostViewController::chooseFromAlbum);
}

void HNPNewPostViewController::takePhoto()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera)) {
        ui::AlertView::make(
            localized("无法打开相机"), localized("可能是由于您使用的是模拟器"), {}, localized("确定"))
            ->show();
        return;
    }
    presentCameraPicker(*this, std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
}

void HNPNewPostViewController::chooseFromAlbum()
{
    const size_t held = waitView_->imageList()->size();
    if (held >= kPreviewCapacity)
        return;
    presentAlbumPicker(
        *this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()), kPreviewCapacity - held);
}

void HNPNewPostViewController::addPreview(const gfx::Image& picture)
{
    auto preview = std::make_shared<WaitUploadImage>();
    preview->smallImage = picture;
    preview->fullImage = picture;
    waitView_->addImageOnView(preview);
    view()->setNeedsLayout();
}

void HNPNewPostViewController::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    for (const auto& asset : assets)
        addPreview(asset.fullScreenImage);
    dismissViewController(true);
}

void HNPNewPostViewController::imagePickerDidCancel(kits::MultiImagePicker&)
{
    dismissViewController(true);
}

void HNPNewPostViewController::cameraPickerDidFinishPicking(
    kits::CameraPicker&, const kits::PickedMedia& media)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    const std::weak_ptr<HNPNewPostViewController> weak = self();
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto screen = weak.lock())
            screen->addPreview(asset.fullScreenImage);
    });
    dismissViewController(true);
}

void HNPNewPostViewController::cameraPickerDidCancel(kits::CameraPicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    dismissViewController(true);
}

std::optional<std::string> HNPNewPostViewController::previewTags() const
{
    std::string tags;
    for (const auto& picture : *waitView_->imageList()) {
        if (!picture->isUploadSuccess || !picture->imageId)
            return std::nullopt;
        tags += *picture->imageId;
    }
    return tags;
}
