/*
 * Runs the choice of pictures for a composer: a sheet offers the camera or the album, the album
 * picker opens inside a navigation controller, selections are checked against the limits, and the
 * picker is closed again. The functions keep no state between calls; the limit travels in the
 * picker's maximumNumberOfSelection, which presentAlbumPicker sets and albumPickerMaySelect reads.
 */
#include "composer/public/AlbumSelectionRule.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"

#include "ui/AlertController.h"
#include "ui/NavigationController.h"

namespace {

constexpr std::size_t kAlbumPicturesAtOnce = 9;

void albumToastOver(kits::MultiImagePicker& picker, const char* text)
{
    // The picker's frame stays put while its grid scrolls.
    auto nav = picker.navigationController();
    Praise::hudShowTextOnly(QLLocalizable::localizedString(text), nav ? nav->view() : picker.view());
}

} // namespace

bool albumPickerMaySelect(kits::MultiImagePicker& picker, std::size_t selectedCount)
{
    // The toasts only explain; the answer is the picker's own shouldSelectAsset below. With a
    // maximum of 4 and 4 selected the second toast shows; with 9 and 9 only this one does, since
    // the other needs a maximum under nine.
    if (selectedCount == kAlbumPicturesAtOnce)
        albumToastOver(picker, "一次最多可上传9张图片");
    const std::size_t maximum = picker.maximumNumberOfSelection;
    // 0 is the picker's "no limit", not a limit reached.
    if (maximum > 0 && maximum < kAlbumPicturesAtOnce && selectedCount == maximum)
        albumToastOver(picker, "最多可上传50张图片");
    return picker.shouldSelectAsset(selectedCount);
}

std::shared_ptr<kits::MultiImagePicker> presentAlbumPicker(
    ui::ViewController& host, std::weak_ptr<kits::MultiImagePickerDelegate> delegate, std::size_t maximum)
{
    auto picker = std::make_shared<kits::MultiImagePicker>();
    picker->minimumNumberOfSelection = 1;
    picker->maximumNumberOfSelection = maximum;
    picker->allowsMultipleSelection = true;
    picker->setTitle(QLLocalizable::localizedString("照片"));
    picker->setDelegate(std::move(delegate));
    host.presentViewController(std::make_shared<HNPNavigationController>(picker), true);
    return picker;
}

void presentPictureSourceSheet(
    ui::ViewController& host, std::function<void()> takePhoto, std::function<void()> chooseFromAlbum)
{
    // Both functions must be set: calling an empty std::function throws, and that would show only
    // at the tap.
    auto sheet = ui::AlertController::make("", "", ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(ui::AlertAction::make(QLLocalizable::localizedString("拍照"),
        ui::AlertActionStyle::Default, [take = std::move(takePhoto)](const auto&) { take(); }));
    sheet->addAction(ui::AlertAction::make(QLLocalizable::localizedString("从相册选择"),
        ui::AlertActionStyle::Default, [choose = std::move(chooseFromAlbum)](const auto&) { choose(); }));
    sheet->addAction(
        ui::AlertAction::make(QLLocalizable::localizedString("取消"), ui::AlertActionStyle::Cancel));
    host.presentViewController(sheet, true);
}

void closePickerOver(ui::ViewController& composer)
{
    // The picker may have been presented by a container around the composer, so the outermost
    // parent is asked. If it presents nothing, the picker is taken to be pushed, and the stack
    // goes back to the composer.
    std::shared_ptr<ui::ViewController> host = composer.sharedController();
    while (auto parent = host->parentViewController())
        host = parent;
    if (host->presentedViewController())
        composer.dismissViewController(true);
    else if (auto navigation = composer.navigationController())
        navigation->popToViewController(composer.sharedController(), true);
}
