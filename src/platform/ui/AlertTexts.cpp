/*
 * Stacks a title over a message inside a scroll view and reports how tall that view became. Both
 * labels wrap within the width less the side insets, and an empty one is hidden and takes no
 * height. fullHeight only measures while layout places, so the two must add up the same heights
 * and gaps.
 */
#include "ui/AlertTexts.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

std::shared_ptr<Label> alertLabel(const gfx::Font& font)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextAlignment(gfx::TextAlignment::Center);
    // Zero lets the label use as many lines as the text needs.
    label->setNumberOfLines(0);
    // Texts from outside: a huge one must not hold up the screen.
    label->setCharacterLimit(Label::kNoticeCharacters);
    return label;
}

} // namespace

AlertTexts::AlertTexts(const gfx::Font& titleFont)
    : box_(std::make_shared<ScrollView>())
    , title_(alertLabel(titleFont))
    , message_(alertLabel(gfx::Font::systemFont(13)))
{
    box_->bounces = false;
    box_->addSubview(title_);
    box_->addSubview(message_);
}

double AlertTexts::fullHeight(double width) const
{
    const double inner = width - 2 * kSideInset;
    double height = 0;
    if (!title_->text().empty())
        height += title_->sizeThatFits({inner, 0}).height + 4;
    if (!message_->text().empty())
        height += message_->sizeThatFits({inner, 0}).height;
    return std::ceil(height);
}

double AlertTexts::layout(double y, double width, double room)
{
    const double inner = width - 2 * kSideInset;
    double top = 0;
    title_->setHidden(title_->text().empty());
    if (!title_->text().empty()) {
        const double h = title_->sizeThatFits({inner, 0}).height;
        title_->setFrame({kSideInset, top, inner, h});
        top += h + 4;
    }
    message_->setHidden(message_->text().empty());
    if (!message_->text().empty()) {
        const double h = message_->sizeThatFits({inner, 0}).height;
        message_->setFrame({kSideInset, top, inner, h});
        top += h;
    }
    const double full = std::ceil(top);
    // With texts 300 tall, room for 200 gives 200 and scrolling; room for 10 gives the minimum,
    // 44. Texts 18 tall stay at 18 in both cases.
    const double shown = std::min(full, std::max(room, kMinimumHeight));
    box_->setFrame({0, y, width, shown});
    box_->setContentSize({width, full});
    box_->setScrollEnabled(shown < full);
    // Shorter texts or a taller box can leave the old offset past the new end, so it is pulled
    // back once the frame and content size are set.
    if (box_->contentOffset().y > box_->maximumContentOffset().y)
        box_->setContentOffset(box_->maximumContentOffset());
    return shown;
}

} // namespace ui
