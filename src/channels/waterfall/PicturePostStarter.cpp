/*
 * Gets a picture from the camera, or one to nine from the album, and hands them to the composer as
 * WaitUploadImage objects. compose() checks the login and offers the two sources; each source
 * presents a picker whose delegate is this object. The picker's callback builds the images,
 * dismisses the picker and only then opens the composer. The camera path takes a detour: the shot
 * is written to the photo album first and read back as an asset. The steps that wait for the album
 * or for a dismissal run through the screen's request scope.
 */
#include "channels/waterfall/PicturePostStarter.h"

#include "channels/waterfall/KRWaterfallVC.h"
#include "composer/public/AlbumSelectionRule.h"
#include "web/routes/ComposerRoutes.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "kits/PhotoAlbum.h"

#include <optional>
#include <string>

PicturePostStarter::PicturePostStarter(KRWaterfallVC& screen)
    : screen_(screen)
{
}

// What the pickers hold of the part holds the screen that owns it.
std::shared_ptr<PicturePostStarter> PicturePostStarter::self()
{
    // Aliasing constructor: the pointer shares the screen's reference count but points at this
    // part. A separate count would try to delete an object the screen already owns.
    return std::shared_ptr<PicturePostStarter>(screen_.sharedController(), this);
}

void PicturePostStarter::compose()
{
    // The login screen is given no continuation, so compose() does not carry on by itself after a
    // login.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), screen_.sharedController(), ScreenRouter::How::Present);
        return;
    }
    // The sheet's two choices hold the part weakly: if the screen has gone by the time one is
    // tapped, lock() fails and nothing happens.
    const std::weak_ptr<PicturePostStarter> weak = self();
    auto run = [weak](void (PicturePostStarter::*step)()) {
        return [weak, step] {
            if (auto starter = weak.lock())
                (starter.get()->*step)();
        };
    };
    presentPictureSourceSheet(screen_, run(&PicturePostStarter::takePhoto), run(&PicturePostStarter::chooseFromAlbum));
}

void PicturePostStarter::takePhoto()
{
    // Checked before the status bar is hidden, so a device without a camera leaves the screen as
    // it was.
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
        return;
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
    auto picker = std::make_shared<kits::CameraPicker>();
    picker->sourceType = kits::ImagePickerSourceType::Camera;
    picker->setDelegate(std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
    screen_.presentViewController(picker, true);
}

void PicturePostStarter::cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media)
{
    if (media.sourceType != kits::ImagePickerSourceType::Camera) {
        dismissPresented(true);
        return;
    }
    // The screen's scope keeps it (and this part) alive while each step runs; the camera is captured
    // weakly.
    std::weak_ptr<ui::ViewController> camera = picker.sharedController();
    // Two asynchronous steps: the write yields an address, and the address is then looked up as an
    // asset. An error in the first ends the chain before any lookup.
    kits::PhotoAlbum::shared().writeImage(media.originalImage,
        screen_.requestScope().guard([this, camera](const std::string& address, const std::string& error) {
            if (!error.empty()) {
                // The camera stays up: the member may take another or cancel.
                if (auto shown = camera.lock())
                    Praise::hudShowTextOnly(localized("照片保存失败"), shown->view());
                return;
            }
            kits::PhotoAlbum::shared().assetForAddress(
                address, screen_.requestScope().guard([this](std::optional<kits::PhotoAsset> asset) {
                    // The camera is dismissed here, so the message goes on the screen's own view;
                    // after a failed save it goes on the camera's view, which is still on top.
                    if (!asset) {
                        dismissPresented(true);
                        Praise::hudShowTextOnly(localized("照片读取失败"), screen_.view());
                        return;
                    }
                    // Both sizes are read from the stored asset, not from media.originalImage, so
                    // the composer gets the same kind of pair as from the album.
                    auto image = std::make_shared<WaitUploadImage>();
                    image->fullImage = asset->fullScreenImage;
                    image->smallImage = asset->thumbnail;
                    std::vector<std::shared_ptr<WaitUploadImage>> images{image};
                    dismissPresented(
                        false, screen_.requestScope().guard([this, images] { openComposer(images); }));
                }));
        }));
}

void PicturePostStarter::cameraPickerDidCancel(kits::CameraPicker&)
{
    dismissPresented(true);
}

void PicturePostStarter::chooseFromAlbum()
{
    auto picker = std::make_shared<kits::MultiImagePicker>();
    picker->minimumNumberOfSelection = 1;
    picker->maximumNumberOfSelection = 9;
    picker->allowsMultipleSelection = true;
    picker->setTitle(localized("照片"));
    picker->setDelegate(std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()));
    screen_.presentViewController(std::make_shared<HNPNavigationController>(picker), true);
}

void PicturePostStarter::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    std::vector<std::shared_ptr<WaitUploadImage>> images;
    // The images keep the order in which the picker lists the assets.
    for (const auto& asset : assets) {
        auto image = std::make_shared<WaitUploadImage>();
        image->smallImage = asset.thumbnail;
        image->fullImage = asset.fullScreenImage;
        images.push_back(std::move(image));
    }
    // The composer opens from the completion because the same screen presents both it and the
    // picker, one after the other.
    dismissPresented(false, screen_.requestScope().guard([this, images] { openComposer(images); }));
}

void PicturePostStarter::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    // The picker is set up for multiple selection, so a single-asset callback only closes it and
    // starts no post.
    dismissPresented(true);
}

void PicturePostStarter::imagePickerDidCancel(kits::MultiImagePicker&)
{
    dismissPresented(true);
}

void PicturePostStarter::dismissPresented(bool animated, std::function<void()> completion)
{
    // Only what the screen presents (its outermost container does the presenting): never the screen
    // itself.
    std::shared_ptr<ui::ViewController> host = screen_.sharedController();
    // Climbs to the outermost container: for a screen inside a navigation controller inside a tab
    // container, host ends as the tab container.
    while (auto parent = host->parentViewController())
        host = parent;
    // With nothing presented, the completion runs at once, so a caller that waits to open the
    // composer still gets there.
    if (host->presentedViewController())
        screen_.dismissViewController(animated, std::move(completion));
    else if (completion)
        completion();
}

void PicturePostStarter::openComposer(const std::vector<std::shared_ptr<WaitUploadImage>>& images)
{
    // The route's arguments are positional: the channel id, then the images. If the router makes
    // no controller, nothing is presented.
    auto composer = ScreenRouter::shared().make(composer::kPicturePostRoute, {screen_.pindaoId(), images});
    if (composer)
        screen_.presentViewController(std::make_shared<HNPNavigationController>(composer), false);
}
