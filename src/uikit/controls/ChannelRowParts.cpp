/*
 * Creates the views that channel rows share and places their counts. addTo styles the views and
 * adds them to the row without giving them frames. placeCounts works on views passed in one by one
 * and measures the labels as they stand, so the numbers must be set before it is called.
 */
#include "uikit/controls/ChannelRowParts.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"

#include <algorithm>
#include <cmath>

ChannelRowParts ChannelRowParts::addTo(const std::shared_ptr<ui::View>& into)
{
    ChannelRowParts parts;

    parts.headImageView = std::make_shared<ui::ImageView>();
    parts.headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    parts.headImageView->setCornerRadius(2);
    parts.headImageView->setClipsToBounds(true);
    into->addSubview(parts.headImageView);

    parts.titleLabel = std::make_shared<ui::Label>();
    parts.titleLabel->setFont(gfx::Font::systemFont(16));
    parts.titleLabel->setTextColor(ui::Color::rgb(50, 55, 62));
    parts.titleLabel->accessibilityIdentifier = "channel-name";
    into->addSubview(parts.titleLabel);

    auto countLabel = [&] {
        auto label = std::make_shared<ui::Label>();
        label->setFont(gfx::Font::systemFont(12));
        label->setTextColor(ui::Color::rgb(152, 153, 154));
        into->addSubview(label);
        return label;
    };
    auto icon = [&](const char* name) {
        // A missing picture still gives a view, with an empty image, so the pointers in the result
        // are never null.
        auto view = std::make_shared<ui::ImageView>(gfx::Image::named(name).value_or(gfx::Image()));
        into->addSubview(view);
        return view;
    };
    parts.fansIco = icon(wire("粉丝数Icon"));
    parts.fansNum = countLabel();
    parts.topicIco = icon(wire("帖数_社区"));
    parts.topicNum = countLabel();
    parts.content = countLabel();
    parts.content->accessibilityIdentifier = "channel-description";
    return parts;
}

void ChannelRowParts::placeCounts(
    ui::View& fansIco, ui::Label& fansNum, ui::View& topicIco, ui::Label& topicNum, double x, double y)
{
    static constexpr double kNarrowest = 26;
    const auto width = [](const ui::Label& label) {
        // Rounding up keeps a fraction of a point from cutting the last digit.
        return std::max(kNarrowest, std::ceil(label.sizeThatFits({0, 0}).width));
    };
    // From x = 70 with both numbers at the narrowest, the pieces start at 70, 91, 125 and 146. A
    // fan count measuring 31.2 becomes 32 wide and moves the topic pair right by 6.
    fansIco.setFrame({x, y, 13, 12});
    fansNum.setFrame({fansIco.frame().maxX() + 8, y, width(fansNum), 13});
    topicIco.setFrame({fansNum.frame().maxX() + 8, y, 13, 12});
    topicNum.setFrame({topicIco.frame().maxX() + 8, y, width(topicNum), 13});
}
