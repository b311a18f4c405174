/*
 * Builds one button per tab bar item and keeps its title, image and colours in step with the item.
 * A tap is just reported through onSelect; the highlight moves when the owner calls
 * setSelectedIndex. A change to an item comes back through its onChange and leads to refresh,
 * which rewrites all the buttons and asks for layout and drawing. Badges are painted by the bar
 * itself, not by the buttons.
 */
#include "ui/TabBar.h"

#include "gfx/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// An item shows its image over its title, as tab bars do: side by side, a title of a few Latin words
// had a third of the item's width and was cut.
class TabBarButton : public Button {
public:
    static std::shared_ptr<TabBarButton> make() { return std::make_shared<TabBarButton>(); }

    void layoutSubviews() override
    {
        // The base class lays out first, as the frames set below must replace its own.
        Button::layoutSubviews();
        const Rect area = bounds();
        const Size image = currentImage() ? currentImage().size() : Size{};
        auto title = titleLabel();
        title->setTextAlignment(gfx::TextAlignment::Center);
        // A title longer than its item shrinks a little before it is cut.
        title->adjustsFontSizeToFitWidth = true;
        title->minimumScaleFactor = 0.7;
        const double titleHeight = std::ceil(title->sizeThatFits({0, 0}).height);
        // Placed from the bottom up: in a 49-high item a title 12 high starts at 35, and an image
        // 25 high above it at 9. An image too tall for the space starts at 0.
        const double titleTop = area.height() - kBottom - titleHeight;
        // Without a title the image takes the item's middle.
        const double imageTop = currentTitle().empty() ? (area.height() - image.height) / 2
                                                       : std::max(0.0, titleTop - kGap - image.height);
        imageView()->setFrame({area.width() / 2 - image.width / 2, imageTop, image.width, image.height});
        title->setFrame({kSide, titleTop, std::max(0.0, area.width() - 2 * kSide), titleHeight});
    }

private:
    static constexpr double kSide = 2;
    static constexpr double kBottom = 2;
    static constexpr double kGap = 1;
};

} // namespace

TabBar::TabBar(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::rgb(248, 248, 248));
}

void TabBar::setItems(std::vector<TabBarItem*> items)
{
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    // The items are held by plain pointer and not owned, so they must live until another list
    // replaces them.
    items_ = std::move(items);
    for (size_t i = 0; i < items_.size(); ++i) {
        std::shared_ptr<Button> button = TabBarButton::make();
        // Reads onSelect at the time of the tap, so it may be set after the items.
        button->addTarget(TouchUpInside, [this, i](Control&) {
            if (onSelect)
                onSelect(i);
        });
        addSubview(button);
        buttons_.push_back(button);
        // An item may outlive the bar, and the weak pointer stops its callback from using a bar
        // that is gone. It needs the bar to be owned by a shared_ptr already; otherwise it is
        // empty and item changes are ignored.
        std::weak_ptr<Responder> weak = weak_from_this();
        items_[i]->onChange = [this, weak] {
            if (weak.lock())
                refresh();
        };
    }
    refresh();
}

void TabBar::setSelectedIndex(size_t index)
{
    // Not checked against the count: an index past the end highlights no button.
    selected_ = index;
    refresh();
}

void TabBar::refresh()
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        TabBarItem* item = items_[i];
        auto& b = buttons_[i];
        b->setTitle(item->title());
        bool on = i == selected_;
        gfx::TextAttributes look
            = TabBarItem::appearance().titleTextAttributesForState(on ? StateSelected : StateNormal);
        // Attributes set through the appearance win; the bar's own font and colours fill in what
        // is unset.
        b->titleLabel()->setFont(look.font.value_or(gfx::Font::systemFont(10)));
        b->setTitleColor(look.foregroundColor.value_or(on ? tintColor : Color::rgb(146, 146, 146)));
        // An item without a selected image keeps its normal one while selected.
        b->setImage(on && item->selectedImage() ? item->selectedImage() : item->image());
        b->setSelected(on);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void TabBar::layoutSubviews()
{
    if (buttons_.empty())
        return;
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, bounds().height()});
}

void TabBar::drawRect(gfx::Painter& painter, const Rect& rect)
{
    painter.setFillColor(Color::rgb(178, 178, 178));
    painter.fillRect({rect.x(), rect.y(), rect.width(), 0.5});
    // Badges sit at the top right of their item's image.
    for (size_t i = 0; i < buttons_.size() && i < items_.size(); ++i) {
        const std::string& badge = items_[i]->badgeValue();
        if (badge.empty())
            continue;
        Rect f = buttons_[i]->frame();
        gfx::Font font = gfx::Font::systemFont(12);
        // Short badges stay 18 wide and so round, longer ones grow: a text 7 wide gives 18, one 20
        // wide gives 30.
        double w = std::max(18.0, gfx::textWidth(badge, font) + 10);
        Rect r(f.midX() + 6, 2, w, 18);
        painter.setFillColor(Color::rgb(255, 59, 48));
        painter.fillRoundedRect(r, 9);
        painter.setFillColor(Color::white(1));
        double textWidth = gfx::textWidth(badge, font);
        painter.drawText(badge, Point{r.midX() - textWidth / 2, r.midY() - font.lineHeight() / 2}, font);
    }
}

} // namespace ui
