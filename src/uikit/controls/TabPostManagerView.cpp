/*
 * Builds all menu rows in the constructor, then leaves placing and showing them to the caller.
 * Rows are made in one pass and framed in a second, since they share the width of the widest.
 * show() presents viewFrame as it stands at that moment, and a tapped row reports its caption to
 * the delegate before the menu goes away.
 */
#include "uikit/controls/TabPostManagerView.h"

#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "ui/Screen.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double kRowWidth = 150;
constexpr double kRowHeight = 44;

} // namespace

TabPostManagerView::TabPostManagerView(base::Json titles, std::weak_ptr<TabPostManagerViewDelegate> delegate)
    : titles_(titles.is_array() ? std::move(titles) : base::Json::array())
    , delegate_(std::move(delegate))
{
    setBackgroundColor(ui::Color::white(1));
    // Counted on the member, as the parameter has been moved from by now; titles that are not an
    // array give an empty menu.
    const size_t count = titles_.size();
    std::vector<std::shared_ptr<ui::Button>> rows;
    // The rows' design width, or what the longest caption needs after its icon (up to the screen).
    double width = kRowWidth;
    for (size_t i = 0; i < count; ++i) {
        const base::Json& entry = titles_[i];
        auto button = ui::Button::make(ui::ButtonType::Custom);
        const std::string image = base::stringValue(entry, "image");
        // A picture that is not found is skipped, and the row is still added.
        if (auto normal = gfx::Image::named(image + ".png"))
            button->setImage(*normal);
        if (auto high = gfx::Image::named(image + "_h.png"))
            button->setImage(*high, ui::StateHighlighted);
        button->setImageEdgeInsets({0, 15, 0, 0});
        button->setTitle(base::stringOr(entry, "title", ""));
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        button->setTitleColor(ui::Color::white(0.5));
        button->setTitleColor(ui::Color::black(), ui::StateHighlighted);
        button->setTitleEdgeInsets({0, 25, 0, 0});
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        setRowBackground(*button);
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& c) { clickedButton(static_cast<ui::Button&>(c)); });
        width = std::max(width, LabelSize::buttonWidth(*button, kRowWidth, kCaptionEnd / 2));
        rows.push_back(std::move(button));
    }
    // Capped after the loop, so one very long caption cannot push the rows past the screen's width
    // less the margin.
    width = std::min(width, ui::Screen::main().size().width - kScreenMargin);
    for (size_t i = 0; i < count; ++i) {
        const auto& button = rows[i];
        button->setFrame({0, kRowHeight * i, width, kRowHeight});
        view_->addSubview(button);
        // Three entries give rows at 0, 44 and 88 and lines in the first two; the last row ends at
        // the menu's edge and gets none.
        if (i + 1 < count) {
            auto line = std::make_shared<ui::View>(ui::Rect{0, 43, width, 0.5});
            line->setBackgroundColor(ui::Color::rgb(217, 217, 217));
            button->addSubview(line);
        }
    }
    view_->setBounds({0, 0, width, kRowHeight * count});
    view_->setCornerRadius(5);
    view_->setClipsToBounds(true);
    viewFrame = {0, 0, width, kRowHeight * count};
}

void TabPostManagerView::show()
{
    present(viewFrame, 0.3, true);
}

void TabPostManagerView::clickedButton(ui::Button& button)
{
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToSelectedButtonTitle())
        return;
    // The caption is all the delegate gets to tell rows apart, so entries with equal titles look
    // the same to it.
    delegate->tabPostManagerView(*this, button.titleForState(ui::StateNormal));
    removeLater();
}
