/*
 * Carries out small steps for a reply bar: text goes in at the caret, a face picture becomes its
 * word, pictures reach the upload strip, and a camera photo passes through the album first. The
 * functions keep no state of their own; the bar's views and callbacks come in as arguments.
 */
#include "composer/replybox/ReplyBarTools.h"

#include "composer/public/KRVFaceImage.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "base/Utf16.h"

void insertAtCaret(ui::TextView& textView, const std::string& text)
{
    const std::string current = textView.text();
    const size_t caret = textView.selectedRange().location;
    // The caret counts UTF-16 units while the string holds UTF-8 bytes: in "你好" a caret of 1 is
    // byte 3, and cutting at byte 1 would split the character.
    const size_t at = base::utf8OffsetForUtf16(current, caret);
    textView.setText(current.substr(0, at) + text + current.substr(at));
    textView.setSelectedRange({caret + base::utf16Length(text), 0});
}

std::optional<std::string> faceWordOfPicture(const std::string& faceName)
{
    // "f000.png" is looked up as "[f000]"; a name without a dot is used whole.
    return KRVFaceImage::faceTextByFaceId("[" + faceName.substr(0, faceName.find('.')) + "]");
}

void addWaitingPicture(WaitUploadImageView& strip, const gfx::Image& smallImage, const gfx::Image& fullImage)
{
    auto image = std::make_shared<WaitUploadImage>();
    image->smallImage = smallImage;
    image->fullImage = fullImage;
    strip.addImageOnView(image);
}

void presentCameraPicker(ui::ViewController& host, std::weak_ptr<kits::CameraPickerDelegate> delegate)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
    auto picker = std::make_shared<kits::CameraPicker>();
    picker->sourceType = kits::ImagePickerSourceType::Camera;
    picker->setDelegate(std::move(delegate));
    host.presentViewController(picker, true);
}

void keepCameraPhoto(
    const kits::PickedMedia& media, std::weak_ptr<const void> owner, std::function<void(const kits::PhotoAsset&)> added)
{
    if (media.sourceType != kits::ImagePickerSourceType::Camera)
        return;
    kits::PhotoAlbum::shared().writeImage(media.originalImage,
        [owner, added = std::move(added)](const std::string& address, const std::string& error) {
            // An album that refuses the photo leaves the strip as it was.
            if (!error.empty() || owner.expired())
                return;
            kits::PhotoAlbum::shared().assetForAddress(
                address, [owner, added](std::optional<kits::PhotoAsset> asset) {
                    if (asset && !owner.expired())
                        added(*asset);
                });
        });
}

std::shared_ptr<ui::Label> makeVoiceDot()
{
    // In a 40 by 44 button this gives x 27 and y 5, so the dot's centre lies 12 right of and 12
    // above the middle.
    auto dot = std::make_shared<ui::Label>(ui::Rect{40.0 / 2 + 12 - 5, 44.0 / 2 - 12 - 5, 10, 10});
    dot->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    dot->setCornerRadius(5);
    dot->setClipsToBounds(true);
    dot->setHidden(true);
    return dot;
}
