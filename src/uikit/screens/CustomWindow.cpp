/*
 * Lays out a dialog as nested views: the window holds a full-size layer, the layer holds a centred
 * frame, and the frame holds the picture with the caller's content on top. The constructor builds
 * the whole tree with the layer transparent, and showing or closing only switches that layer's
 * alpha. Teardown releases the tree, after which the view accessors return null.
 */
#include "uikit/screens/CustomWindow.h"

#include "base/Bundle.h"

#include <algorithm>

namespace {

constexpr double kFrameMargin = 6;

} // namespace

CustomWindow::CustomWindow(std::shared_ptr<ui::View> view)
    : contentView_(std::move(view))
{
    setWindowLevel(kLevelStatusBar);
    setBackgroundColor(ui::Color::black().withAlpha(0.1));

    superView_ = std::make_shared<ui::View>(bounds());
    superView_->setAlpha(0);
    addSubview(superView_);

    // A null content view counts as size zero and leaves a bare 12 by 12 frame. Content of 200 by
    // 100 gets a frame of 212 by 112.
    const ui::Size content = contentView_ ? contentView_->bounds().size : ui::Size{};
    backgroundView_ = std::make_shared<ui::View>(
        ui::Rect{0, 0, content.width + 2 * kFrameMargin, content.height + 2 * kFrameMargin});
    backgroundView_->setCenter({superView_->bounds().width() / 2, superView_->bounds().height() / 2});
    superView_->addSubview(backgroundView_);

    backgroundImage_ = std::make_shared<ui::ImageView>(backgroundView_->bounds());
    if (auto image = pngWithPath("alert_window_bg")) {
        // Caps of 13 left and 9 top; the one pixel after them stretches.
        const ui::Size size = image->size();
        // The insets run top, left, bottom, right. A picture 40 wide and 30 high gets 9, 13, 20
        // and 26, which leaves row 9 and column 13 to stretch; the max calls keep a smaller
        // picture from producing negative insets.
        backgroundImage_->setImage(
            image->stretchable({9, 13, std::max(0.0, size.height - 10), std::max(0.0, size.width - 14)}));
    }
    backgroundView_->insertSubview(backgroundImage_, 0);

    if (contentView_) {
        contentView_->setFrame({kFrameMargin, kFrameMargin, content.width, content.height});
        backgroundView_->addSubview(contentView_);
    }
}

void CustomWindow::show()
{
    makeKeyAndVisible();
    if (superView_)
        superView_->setAlpha(1);
}

void CustomWindow::close()
{
    if (superView_)
        superView_->setAlpha(0);
}

void CustomWindow::dialogIsRemoved()
{
    closed_ = true;
    // Goes from the innermost view outwards, and through pointers to the members, so that reset()
    // clears the members themselves and not copies.
    for (auto* view : {&contentView_, &backgroundView_, &superView_}) {
        if (*view)
            (*view)->removeFromSuperview();
        view->reset();
    }
    backgroundImage_.reset();
    setAlpha(0);
    removeFromSuperview();
}

std::optional<gfx::Image> CustomWindow::pngWithPath(const std::string& name)
{
    const std::string path = base::Bundle::main().pathForResource(name, "png");
    if (path.empty())
        return std::nullopt;
    return gfx::Image::fromFile(path);
}
