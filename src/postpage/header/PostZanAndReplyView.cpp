#include "postpage/public/PostZanAndReplyView.h"

#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kIconSide = 20;
constexpr double kBadgeFontSize = 10;
constexpr double kBadgeSmallestFont = 6;
// Room for the badge's rounded ends beside its text.
constexpr double kBadgePadding = 4;
// The badge's usual height and the middle it keeps over the icon's corner, and the room its letters keep
// from its top and bottom.
constexpr double kBadgeHeight = 12;
constexpr double kBadgeMiddle = 1;
constexpr double kBadgeInkMargin = 1.5;
// The badge stops this far short of the next icon.
constexpr double kBadgeClearance = 2;

} // namespace

PostZanAndReplyView::PostZanAndReplyView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

void PostZanAndReplyView::initSubviews()
{
    setBackgroundColor(ui::Color::white(1));
    const double screenWidth = ui::Screen::main().size().width;
    const double height = bounds().size.height;

    auto line = std::make_shared<ui::ImageView>(ui::Rect{0, 0, bounds().size.width, 0.5});
    if (auto image = gfx::Image::named(wire("赞和评论_barLine_查看话题")))
        line->setImage(*image);
    line->setBackgroundColor(ui::Color::rgb(226, 226, 226));
    addSubview(line);

    auto iconButton = [&](double right, const char* image, int tag) {
        auto button = ui::Button::make(
            ui::ButtonType::Custom, {right - kIconSide, height / 2 - kIconSide / 2, kIconSide, kIconSide});
        if (auto drawn = gfx::Image::named(image))
            button->setImage(*drawn);
        button->setTag(tag);
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& sender) { clicked(static_cast<ui::Button&>(sender)); });
        addSubview(button);
        return button;
    };
    shareBtn_ = iconButton(screenWidth - 15, wire("3.0内容系统share.png"), kShareTag);
    colloctBtn_ = iconButton(shareBtn_->frame().origin.x - 20, wire("3.0内容系统collect.png"), kCollectTag);
    if (auto collected = gfx::Image::named(wire("已收藏.png")))
        colloctBtn_->setImage(*collected, ui::StateSelected);
    replyCountBtn_
        = iconButton(colloctBtn_->frame().origin.x - 20, wire("3.0内容系统reply.png"), kReplyCountTag);

    // The badge hangs over the icon's top right corner.
    replyNumlabel_ = std::make_shared<ui::Label>(ui::Rect{13, -5, 15, 12});
    replyNumlabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    replyNumlabel_->setTextColor(ui::Color::white(1));
    replyNumlabel_->setFont(gfx::Font::systemFont(kBadgeFontSize));
    replyNumlabel_->setTextAlignment(gfx::TextAlignment::Center);
    replyNumlabel_->setCornerRadius(6);
    replyNumlabel_->setClipsToBounds(true);
    replyNumlabel_->setHidden(true);
    replyCountBtn_->addSubview(replyNumlabel_);

    replyBtn_ = ui::Button::make(
        ui::ButtonType::Custom, {15, 8, replyCountBtn_->frame().origin.x - 30, height - 16});
    replyBtn_->setTitle(QLLocalizable::localizedString("我也来说一句..."));
    replyBtn_->titleLabel()->setFont(gfx::Font::systemFont(13));
    replyBtn_->setTitleColor(ui::Color::rgb(170, 170, 170));
    replyBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    replyBtn_->setTitleEdgeInsets({0, 10, 0, 0});
    replyBtn_->setBackgroundColor(ui::Color::rgb(247, 248, 248));
    replyBtn_->setBorderWidth(0.5);
    replyBtn_->setBorderColor(ui::Color::rgb(230, 230, 230));
    replyBtn_->setCornerRadius(3);
    replyBtn_->setClipsToBounds(true);
    replyBtn_->adjustsImageWhenHighlighted = false;
    replyBtn_->setTag(kReplyTag);
    replyBtn_->addTarget(
        ui::TouchUpInside, [this](ui::Control& sender) { clicked(static_cast<ui::Button&>(sender)); });
    addSubview(replyBtn_);
}

void PostZanAndReplyView::setReplyNum(int n)
{
    replyNum_ = n;
    std::string text = std::to_string(n);
    double width = 15;
    char buffer[32];
    if (n <= 9) {
        width = 15;
    } else if (n <= 99) {
        width = 20;
    } else if (n <= 999) {
        width = 25;
    } else if (n <= 9999) {
        width = 25;
        if (KRNumberUtil::countsInTenThousands()) {
            // The unit word in the member's language; the key itself before a language is chosen.
            constexpr const char* kPattern = "%.2f万";
            std::string pattern = localized(kPattern);
            if (pattern.empty())
                pattern = kPattern;
            std::snprintf(buffer, sizeof buffer, pattern.c_str(), n * 0.0001);
        } else {
            // Languages that count in thousands read "1.2K", not a fraction of ten thousand.
            std::snprintf(buffer, sizeof buffer, "%.1fK", n * 0.001);
        }
        text = buffer;
    } else {
        // Five digits and more have no room between the icon and the collect button: the short count
        // of the member's language, from the thousands (a count never reads more than a thousand up).
        width = 25;
        text = KRNumberUtil::shortStringByInteger(n - n % 1000);
    }
    replyNumlabel_->setText(text);
    // The badge hangs over the icon's corner and ends clear of the collect button; a text wider than
    // that room shrinks.
    ui::Rect frame = replyNumlabel_->frame();
    const double room
        = colloctBtn_->frame().minX() - kBadgeClearance - replyCountBtn_->frame().minX() - frame.x();
    replyNumlabel_->setFont(gfx::Font::systemFont(kBadgeFontSize));
    const double needed = std::ceil(replyNumlabel_->sizeThatFits({0, 0}).width) + kBadgePadding;
    if (needed > room)
        replyNumlabel_->setFont(gfx::Font::systemFont(std::max(
            kBadgeFontSize * (room - kBadgePadding) / (needed - kBadgePadding), kBadgeSmallestFont)));
    frame.size.width = std::min(std::max(width, needed), room);
    // As high as its letters need with room under the rounded ends (a Tibetan vowel sign rises above
    // the line: "ཁྲི" lost its top), about the badge's middle.
    const gfx::Rect ink
        = gfx::fitText(text, replyNumlabel_->font(), {0, 0}, {gfx::LineBreakMode::Clip, 1}).ink;
    const double height = std::max(kBadgeHeight, std::ceil(ink.height()) + 2 * kBadgeInkMargin);
    frame.origin.y = kBadgeMiddle - height / 2;
    frame.size.height = height;
    replyNumlabel_->setFrame(frame);
    replyNumlabel_->setHidden(n < 1);
}

std::optional<std::string> PostZanAndReplyView::titleForButton(const ui::Button& sender)
{
    switch (sender.tag()) {
    case kZanTag:
        return "zan";
    case kReplyTag:
        return "reply";
    case kShareTag:
        return QLLocalizable::localizedString("分享");
    case kCollectTag:
        return QLLocalizable::localizedString(sender.isSelected() ? "已收藏" : "收藏");
    case kReplyCountTag:
        return QLLocalizable::localizedString("评论数");
    default:
        return std::nullopt;
    }
}

void PostZanAndReplyView::clicked(ui::Button& sender)
{
    if (auto delegate = delegate_.lock())
        delegate->postZanAndReplyView(*this, titleForButton(sender), sender);
}
