/*
 * Builds a black camera screen in code and turns its two buttons into delegate calls. The photo
 * file is read twice, each time on the background queue: once for the preview when the view loads,
 * and again when the shutter is pressed, so the delegate gets the file as it is at that moment.
 * Both reads come back through weak references, so a closed screen is not kept alive by them.
 */
#include "kits/CameraPicker.h"

#include "base/Localized.h"
#include "kits/Camera.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace kits {

bool CameraPicker::isSourceTypeAvailable(ImagePickerSourceType type)
{
    // Only the camera depends on configuration; the other source types always count as available.
    return type != ImagePickerSourceType::Camera || Camera::shared().isAvailable();
}

void CameraPicker::viewDidLoad()
{
    auto root = view();
    root->setBackgroundColor(gfx::Color::black());
    gfx::Rect bounds = root->bounds();
    // The buttons are centred in this strip: the shutter takes 16 + 64 + 16 = 96 and cancel 28 +
    // 40 + 28 = 96. Changing the height means changing those offsets too.
    double bar = 96;
    auto preview = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, bounds.width(), bounds.height() - bar));
    preview->setContentMode(ui::ContentMode::ScaleAspectFit);
    preview->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(preview);
    // What the shutter will take, read off the main loop; the photo itself is read again when taken.
    std::string path = Camera::shared().photoPath();
    std::weak_ptr<ui::ImageView> weakPreview = preview;
    // A task of its own, so a preview still loading does not make takePicture ignore the shutter.
    // An unreadable photo leaves the preview empty.
    previewTask_ = base::BackgroundQueue::shared().run(
        [path] { return Camera::photoAt(path); },
        [weakPreview](std::optional<gfx::Image> photo) {
            if (auto shown = weakPreview.lock(); shown && photo)
                shown->setImage(*photo);
        });

    auto shutter = ui::Button::make(ui::ButtonType::Custom,
        {bounds.width() / 2 - 32, bounds.height() - bar + 16, 64, 64});
    shutter->setBackgroundColor(gfx::Color::white(1));
    shutter->setCornerRadius(32);
    shutter->accessibilityIdentifier = kShutterIdentifier;
    shutter->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin);
    std::weak_ptr<CameraPicker> weak = sharedAs<CameraPicker>();
    shutter->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->takePicture();
    });
    root->addSubview(shutter);

    auto cancelButton = ui::Button::make(ui::ButtonType::Custom, {16, bounds.height() - bar + 28, 64, 40});
    cancelButton->setTitle(base::localizedString("取消"));
    cancelButton->setTitleColor(gfx::Color::white(1));
    cancelButton->accessibilityIdentifier = kCancelIdentifier;
    cancelButton->setAutoresizingMask(ui::FlexibleRightMargin | ui::FlexibleTopMargin);
    cancelButton->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->cancel();
    });
    root->addSubview(cancelButton);
}

void CameraPicker::takePicture()
{
    // A second press while a photo is being read is ignored, so one read gives the delegate one
    // answer.
    if (task_.isActive())
        return;
    std::string path = Camera::shared().photoPath();
    std::weak_ptr<CameraPicker> weak = sharedAs<CameraPicker>();
    task_ = base::BackgroundQueue::shared().run(
        [path] { return Camera::photoAt(path); },
        [weak](std::optional<gfx::Image> photo) {
            auto self = weak.lock();
            if (!self)
                return;
            auto delegate = self->delegate_.lock();
            if (!delegate)
                return;
            if (!photo) {
                delegate->cameraPickerDidCancel(*self);
                return;
            }
            delegate->cameraPickerDidFinishPicking(*self, PickedMedia{*photo, self->sourceType});
        });
}

void CameraPicker::cancel()
{
    // Cancelled first, so that a photo still being read is not handed over after the delegate has
    // heard of the cancel.
    task_.cancel();
    if (auto delegate = delegate_.lock())
        delegate->cameraPickerDidCancel(*this);
}

} // namespace kits
