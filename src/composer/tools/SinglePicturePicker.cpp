/*
 * Presents the camera or the album for a single picture and brings each outcome, picked or
 * cancelled, through finish. The status bar is hidden when the picker goes up and shown again in
 * finish, so a path that skipped finish would leave it hidden.
 */
#include "composer/public/SinglePicturePicker.h"

#include "composer/public/AlbumSelectionRule.h"

#include "uikit/screens/HNPTopWindowViewController.h"

#include "ui/NavigationController.h"

std::shared_ptr<SinglePicturePicker> SinglePicturePicker::present(
    ui::ViewController& host, kits::ImagePickerSourceType source, Picked picked)
{
    // Tested before anything changes: on nullptr the status bar and the host are as they were.
    if (!kits::CameraPicker::isSourceTypeAvailable(source))
        return nullptr;
    std::shared_ptr<SinglePicturePicker> self(new SinglePicturePicker(std::move(picked)));
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
    if (source == kits::ImagePickerSourceType::Camera) {
        auto camera = std::make_shared<kits::CameraPicker>();
        camera->sourceType = source;
        camera->setDelegate(std::static_pointer_cast<kits::CameraPickerDelegate>(self));
        host.presentViewController(camera, true);
        return self;
    }
    auto album = presentAlbumPicker(host, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self), 1);
    album->allowsMultipleSelection = false;
    return self;
}

void SinglePicturePicker::finish(ui::ViewController& picker, const gfx::Image* image)
{
    // Hold on: the callback may drop the screen's reference to us.
    const auto keep = shared_from_this();
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    // A picker inside a navigation controller was presented as part of it, so the presenter is
    // looked up from the outermost of the two.
    std::shared_ptr<ui::ViewController> shown = picker.navigationController();
    if (!shown)
        shown = picker.sharedController();
    if (auto presenter = shown->presentingViewController())
        presenter->dismissViewController(true);
    // Runs last, after the dismissal has been asked for. A cancel or a null picture ends without a
    // call.
    if (image && !image->isNull() && picked_)
        picked_(*image);
}

void SinglePicturePicker::imagePickerDidSelectAsset(
    kits::MultiImagePicker& picker, const kits::PhotoAsset& asset)
{
    finish(picker, &asset.fullScreenImage);
}

void SinglePicturePicker::imagePickerDidSelectAssets(
    kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets)
{
    // Only one picture is wanted: the first one counts, and an empty list ends like a cancel.
    finish(picker, assets.empty() ? nullptr : &assets.front().fullScreenImage);
}

void SinglePicturePicker::imagePickerDidCancel(kits::MultiImagePicker& picker)
{
    finish(picker, nullptr);
}

void SinglePicturePicker::cameraPickerDidFinishPicking(
    kits::CameraPicker& picker, const kits::PickedMedia& media)
{
    finish(picker, &media.originalImage);
}

void SinglePicturePicker::cameraPickerDidCancel(kits::CameraPicker& picker)
{
    finish(picker, nullptr);
}
