/*
 * Draws one navigation item at a time and follows its changes. Showing an item, or a change
 * reported by it, rebuilds the title and the buttons from scratch out of the item and the shared
 * appearance. Layout then places what the rebuild left in the left and right lists, and gives the
 * title the room between them.
 */
#include "ui/NavigationBar.h"

#include "base/Singleton.h"

#include <algorithm>

namespace ui {

// One instance for the process, read at each rebuild: a bar already shown takes a change only when
// it next rebuilds.
NavigationBar::Appearance& NavigationBar::appearance()
{
    return base::Singleton<Appearance>::instance();
}

NavigationBar::NavigationBar(Rect frame)
    : View(frame)
{
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
}

void NavigationBar::showItem(NavigationItem* item, const std::string& backTitle, std::function<void()> back)
{
    // The item left behind must no longer rebuild this bar. The bar keeps a plain pointer, so the
    // old item has to be alive still when the next one is shown.
    if (item_ && item_ != item)
        item_->onChange = nullptr;
    item_ = item;
    backTitle_ = backTitle;
    back_ = std::move(back);
    if (item_) {
        std::weak_ptr<Responder> weak = weak_from_this();
        item_->onChange = [this, weak] {
            if (weak.lock())
                rebuild();
        };
    }
    // Comes last because it copies the back action and reads the back title stored above.
    rebuild();
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item)
{
    // A custom view is used as it is: the item's title, image, width, enabled state and action are
    // not applied to it.
    if (item->customView)
        return item->customView;
    auto button = Button::make(ButtonType::System);
    button->setTintColor(item->tintColor.value_or(appearance().tintColor));
    if (item->image) {
        button->setImage(item->image);
        button->setImageEdgeInsets(item->imageInsets);
    }
    if (!item->title.empty())
        button->setTitle(item->title);
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setEnabled(item->enabled);
    button->setTag(item->tag);
    button->accessibilityIdentifier = item->identifier;
    // The button does not keep its item alive; a tap after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTarget(TouchUpInside, [weakItem](Control&) {
        if (auto i = weakItem.lock(); i && i->action)
            i->action(*i);
    });
    button->sizeToFit();
    Rect f = button->frame();
    // A width set on the item wins. Otherwise the fitted width gets 10 more, but at least 44: 60
    // becomes 70, 30 becomes 44.
    button->setFrame({0, 0, item->width > 0 ? item->width : std::max(f.width() + 10, 44.0), 44});
    return button;
}

void NavigationBar::rebuild()
{
    const Appearance& look = appearance();
    setBackgroundColor(look.barTintColor.value_or(Color::rgb(248, 248, 248)));
    // The old views go first, since an item's custom view or title view can be the very one added
    // again below.
    for (auto& v : left_)
        v->removeFromSuperview();
    for (auto& v : right_)
        v->removeFromSuperview();
    left_.clear();
    right_.clear();
    if (titleView_)
        titleView_->removeFromSuperview();
    titleView_.reset();
    if (backButton_)
        backButton_->removeFromSuperview();
    backButton_.reset();

    titleLabel_->setFont(look.titleFont);
    titleLabel_->setTextColor(look.titleColor);
    titleLabel_->setText(item_ ? item_->title() : std::string());
    titleLabel_->accessibilityIdentifier = item_ ? item_->titleIdentifier() : std::string();
    if (!item_) {
        setNeedsLayout();
        return;
    }
    titleView_ = item_->titleView();
    if (titleView_)
        addSubview(titleView_);
    titleLabel_->setHidden(titleView_ != nullptr);

    // An item's own left buttons replace the back button unless the item says they supplement it;
    // then the back button comes first in the list and so stands leftmost.
    bool showBack = !backTitle_.empty() && !item_->hidesBackButton()
        && (item_->leftBarButtonItems().empty() || item_->leftItemsSupplementBackButton);
    if (showBack) {
        backButton_ = Button::make(ButtonType::System);
        backButton_->setTintColor(look.tintColor);
        if (look.backImage)
            backButton_->setImage(look.backImage);
        else
            backButton_->setTitle("‹ " + backTitle_);
        backButton_->accessibilityLabel = "Back";
        // The button holds its own copy, so it keeps the action it was built with when another is
        // stored later.
        auto back = back_;
        backButton_->addTarget(TouchUpInside, [back](Control&) {
            if (back)
                back();
        });
        backButton_->sizeToFit();
        Rect f = backButton_->frame();
        backButton_->setFrame({0, 0, std::max(f.width() + 16, 44.0), 44});
        addSubview(backButton_);
        left_.push_back(backButton_);
    }
    for (const auto& item : item_->leftBarButtonItems()) {
        auto view = viewFor(item);
        addSubview(view);
        left_.push_back(view);
    }
    for (const auto& item : item_->rightBarButtonItems()) {
        auto view = viewFor(item);
        addSubview(view);
        right_.push_back(view);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews()
{
    Rect b = bounds();
    // The buttons and title use the lowest 44 points; at the usual height of 64 that leaves the
    // top 20 free.
    double top = b.height() - 44;
    double x = 8;
    for (auto& v : left_) {
        Rect f = v->frame();
        v->setFrame({x, top + (44 - f.height()) / 2, f.width(), f.height()});
        x += f.width();
    }
    double right = b.width() - 8;
    // Placed from the right edge inwards, so the first right item is the outermost.
    for (auto& v : right_) {
        Rect f = v->frame();
        right -= f.width();
        v->setFrame({right, top + (44 - f.height()) / 2, f.width(), f.height()});
    }
    // The wider side is kept free on both sides so that the title stays centred. In a bar 375 wide
    // with 60 of buttons on the left and 44 on the right, the sides take 68 and 52, so the title
    // runs from 72 to 303.
    double side = std::max(x, b.width() - right) + 4;
    Rect titleRect(side, top, std::max(0.0, b.width() - 2 * side), 44);
    // A title view keeps its own size and is centred on the bar, whatever room the buttons take.
    if (titleView_) {
        Rect f = titleView_->frame();
        titleView_->setFrame({b.midX() - f.width() / 2, top + (44 - f.height()) / 2, f.width(), f.height()});
    }
    titleLabel_->setFrame(titleRect);
}

} // namespace ui
