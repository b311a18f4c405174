/*
 * Gives the post's shares a picture and a styled editor. The two functions are independent of each
 * other and keep no state; the picture comes back through a callback, while the editor is changed
 * in place.
 */
#include "postpage/sharing/ShareContent.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace postpage {

void loadShareImage(const base::Json& imageId, std::function<void(std::string imageData)> done)
{
    // A failed load and a picture that cannot be written as PNG both reach `done` as an empty
    // string, so callers have one failure case to handle. `done` is called unchecked and must hold
    // a function.
    kits::ImageCache::shared().load(ApiUrl::getImageUrlStrFromID(base::longLongValue(imageId)),
        [done = std::move(done)](const std::optional<gfx::Image>& image,
            const std::optional<kits::ImageError>&,
            bool) { done(image ? image->pngData().value_or(std::string()) : std::string()); });
}

void styleShareEditor(ui::ViewController& editor)
{
    const ui::Color ink = ui::Color::rgb(87, 95, 103);
    // Centred by hand: on a screen 320 wide, x is 320 / 2 - 50 = 110.
    auto titleView
        = std::make_shared<ui::View>(ui::Rect{ui::Screen::main().size().width / 2 - 50, 0, 100, 40});
    titleView->setBackgroundColor(ui::Color::rgb(247, 247, 248));
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 40});
    label->setText(QLLocalizable::localizedString("分享话题"));
    label->setFont(gfx::Font::systemFont(17));
    label->setTextColor(ink);
    label->setTextAlignment(gfx::TextAlignment::Center);
    titleView->addSubview(label);
    editor.navigationItem().setTitleView(titleView);
    // Set again so that a bar already showing them redraws.
    auto& navigationItem = editor.navigationItem();
    // A side without a button is left as it is.
    if (auto left = navigationItem.leftBarButtonItem()) {
        left->tintColor = ink;
        navigationItem.setLeftBarButtonItem(left);
    }
    if (auto right = navigationItem.rightBarButtonItem()) {
        right->tintColor = ink;
        navigationItem.setRightBarButtonItem(right);
    }
}

} // namespace postpage
