/*
 * Lays out one button per title in a single row, slides the row in beside an anchor point, and
 * hands the tapped title to a delegate. The constructor builds the whole bar, so show() only
 * places and animates it. A tap goes through clicked(), which identifies the choice by its title
 * string, not by its index.
 */
#include "posts/public/ReplyManagerView.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"

ReplyManagerView::ReplyManagerView(
    std::vector<std::string> titles, std::weak_ptr<ReplyManagerViewDelegate> delegate, ui::Point origin)
    : titles_(std::move(titles))
    , delegate_(std::move(delegate))
    , origin_(origin)
{
    view_->setFrame({0, 0, kButtonWidth * static_cast<double>(titles_.size()), kButtonHeight});
    view_->setBackgroundColor(ui::Color::white(1));
    double x = 0;
    for (const auto& title : titles_) {
        auto button = ui::Button::make(ui::ButtonType::Custom, {x, 0, kButtonWidth, kButtonHeight});
        // The title doubles as the image name's prefix, so a title without a matching image falls
        // back to a text caption.
        auto image = gfx::Image::named(title + wire("评论_查看话题.png"));
        if (image) {
            button->setImage(*image);
            if (auto pressed = gfx::Image::named(title + wire("评论_查看话题_h.png")))
                button->setImage(*pressed, ui::StateHighlighted);
        } else {
            // Without the drawn caption the title itself is the caption.
            button->setTitle(title);
            button->setTitleColor(ui::Color::rgb(42, 49, 55));
            button->titleLabel()->setFont(gfx::Font::systemFont(13));
        }
        button->addTarget(ui::TouchUpInside, [this, title](ui::Control&) { clicked(title); });
        view_->addSubview(button);
        buttons_.push_back(std::move(button));
        x += kButtonWidth;
    }
}

void ReplyManagerView::show()
{
    // The anchor is the bar's top right corner: it opens leftwards from the tapped button, sliding in
    // from the anchor's side of its clipping frame.
    const ui::Size size = view_->bounds().size;
    // With the anchor at x 300 and a bar 180 wide, the frame starts at 120 and ends at the anchor.
    present({origin_.x - size.width, origin_.y, size.width, size.height}, 0, false);
    view_->setFrame({size.width, 0, size.width, size.height});
    view_->setCornerRadius(3);
    view_->setBorderWidth(0.5);
    view_->setBorderColor(ui::Color::white(0.5));
    view_->setClipsToBounds(true);
    // The block holds the view and the size, not this object.
    ui::View::animate(0.3, [bar = view_, size] { bar->setFrame({0, 0, size.width, size.height}); });
}

void ReplyManagerView::clicked(const std::string& title)
{
    // The lock keeps the delegate alive through the callback, and removal follows it because the
    // delegate receives this view.
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToSelectedButtonTitle())
        return;
    delegate->replyManagerView(*this, title);
    removeLater();
}
