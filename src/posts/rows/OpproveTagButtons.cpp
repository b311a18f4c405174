/*
 * Builds a row of small coloured tag buttons and flows them after a grade or authority badge.
 * setOpproveArray replaces the buttons on the host and settles their sizes; layout then only moves
 * or hides them, so it must run after each new set of records. During layout, nextTagBtnX_ and
 * nextTagBtnCenterY_ carry the place of the following tag from one step to the next. A tap passes
 * the tag number and title of its button to tapAction_.
 */
#include "posts/public/OpproveTagButtons.h"

#include "core/util/html.h"

#include "gfx/Font.h"

#include <algorithm>

namespace {

constexpr double kTagHeight = 13;
constexpr double kGap = 5;
// A wrapped row sits this far below the name's centre.
constexpr double kSecondRowDrop = 15;

double right(const ui::Rect& r)
{
    return r.x() + r.width();
}
double centerY(const ui::Rect& r)
{
    return r.y() + r.height() / 2;
}

} // namespace

OpproveTagButtons::OpproveTagButtons(double extraWidth)
    : extraWidth_(extraWidth)
{
}

void OpproveTagButtons::setOpproveArray(const std::vector<KRVMineOpproveTagModel>& records, ui::View& host)
{
    // The host has its own hold on each button, so clearing the list alone would leave the old
    // tags on the row.
    for (const auto& button : tagBtnArrM_)
        button->removeFromSuperview();
    tagBtnArrM_.clear();
    for (const auto& record : records) {
        auto button = std::make_shared<KRVOpproveButton>();
        button->accessibilityIdentifier = "certification-tag";
        tagBtnArrM_.push_back(button);
        host.addSubview(button);
        button->titleLabel()->setFont(gfx::Font::systemFont(10));
        button->setTag(record.buttonTag());
        button->setBackgroundColor(html::colorWithHexString(record.tagColor()));
        button->setTitleColor(record.isNeutral() ? ui::Color::black() : ui::Color::white(1));
        button->setTitle(record.caption());
        button->sizeToFit();
        // Only the width comes from the fitted title. One that fits 30 wide with an extra width of
        // 4 becomes 34 by 13.
        ui::Rect frame = button->frame();
        button->setFrame({frame.x(), frame.y(), frame.width() + extraWidth_, kTagHeight});
        button->setCornerRadius(2);
        button->setClipsToBounds(true);
        // The button is owned by this piece's owner; the action must not keep it alive.
        std::weak_ptr<KRVOpproveButton> weak = button;
        // tapAction_ is read at the tap, so a handler set after the tags were built is still
        // called. The action also uses this object, which must therefore outlive the taps of its
        // buttons.
        button->addTarget(ui::TouchUpInside, [this, weak](ui::Control&) {
            auto tapped = weak.lock();
            if (tapped && tapAction_)
                tapAction_(tapped->tag(), tapped->currentTitle());
        });
    }
}

void OpproveTagButtons::layout(const Anchors& a)
{
    if (tagBtnArrM_.empty()) {
        nextTagBtnX_ = 0;
        nextTagBtnCenterY_ = 0;
        return;
    }
    const double startX = right(a.hasAuthority ? a.authority : a.grade) + kGap;
    const ui::Rect& rowAnchor = a.role.value_or(a.name);
    const float wrapX = static_cast<float>(right(a.name) + kGap);
    // Only an overflow after the first tag starts past the role; later ones start past the name.
    const float firstWrapX = static_cast<float>(right(rowAnchor) + kGap);
    const float wrapCenterY = static_cast<float>(centerY(rowAnchor) + kSecondRowDrop);
    // Whether a tag at `frame` would crowd what must stay readable, or a tag shown before it.
    std::vector<ui::Rect> placedFrames;
    // Without a keepClear area nothing counts as crowding, not even tags that overlap. With one,
    // the frame is first grown by the gap of 5 on one side.
    auto crowds = [&](const ui::Rect& frame) {
        if (!a.keepClear)
            return false;
        if (frame.inset({0, 0, 0, -kGap}).intersects(*a.keepClear))
            return true;
        return std::any_of(placedFrames.begin(), placedFrames.end(),
            [&](const ui::Rect& other) { return frame.intersects(other); });
    };
    nextTagBtnX_ = 0;
    nextTagBtnCenterY_ = 0;
    // Once one tag gives way, all later ones are hidden too, so the tags shown are an unbroken run
    // from the first. The hidden state is set on each pass, so a tag can come back when there is
    // room again.
    bool givingWay = false;
    for (size_t i = 0; i < tagBtnArrM_.size(); ++i) {
        auto& button = *tagBtnArrM_[i];
        button.setHidden(givingWay);
        if (givingWay)
            continue;
        const ui::Rect fitted = button.frame();
        const double x = i == 0 ? startX : nextTagBtnX_;
        const double cy = i == 0 ? centerY(a.grade) : nextTagBtnCenterY_;
        const ui::Rect due{x, cy - fitted.height() / 2, fitted.width(), fitted.height()};
        // Not moved to another row: the row's height is fixed before its tags are known.
        if (crowds(due)) {
            givingWay = true;
            button.setHidden(true);
            continue;
        }
        button.setFrame(due);
        const ui::Rect placed = button.frame();
        placedFrames.push_back(placed);
        nextTagBtnX_ = static_cast<float>(right(placed) + kGap);
        nextTagBtnCenterY_ = static_cast<float>(centerY(placed));
        // The test decides where the following tag goes; this one stays where it was due.
        bool overflows;
        // The next tag is taken to be as wide as this one. On a 320-point screen, a tag 30 wide at
        // 260 gives a next x of 295, and 320 - 30 - 295 is -5, so the next one wraps. Without
        // wrapsUnderGrade the first tag is tested by its own right edge instead: 290 still fits.
        if (a.wrapsUnderGrade)
            overflows = a.screenWidth - placed.width() - nextTagBtnX_ < 0;
        else if (i == 0)
            overflows = a.screenWidth - right(placed) < 0;
        else if (a.hasAuthority)
            overflows = a.screenWidth - placed.width() - nextTagBtnX_ - a.authority.width() < 0;
        else
            overflows = a.screenWidth - placed.width() - nextTagBtnX_ < 0;
        if (overflows && a.wrapsUnderGrade) {
            nextTagBtnX_ = static_cast<float>(right(a.grade) + kGap);
            nextTagBtnCenterY_ = static_cast<float>(centerY(a.grade) + kSecondRowDrop);
        } else if (overflows) {
            nextTagBtnX_ = i == 0 ? firstWrapX : wrapX;
            nextTagBtnCenterY_ = wrapCenterY;
        }
    }
}
