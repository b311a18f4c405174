#include "uikit/controls/ChannelRowParts.h"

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
    into->addSubview(parts.titleLabel);

    auto countLabel = [&] {
        auto label = std::make_shared<ui::Label>();
        label->setFont(gfx::Font::systemFont(12));
        label->setTextColor(ui::Color::rgb(152, 153, 154));
        into->addSubview(label);
        return label;
    };
    auto icon = [&](const char* name) {
        auto view = std::make_shared<ui::ImageView>(gfx::Image::named(name).value_or(gfx::Image()));
        into->addSubview(view);
        return view;
    };
    parts.fansIco = icon("粉丝数Icon");
    parts.fansNum = countLabel();
    parts.topicIco = icon("帖数_社区");
    parts.topicNum = countLabel();
    parts.content = countLabel();
    return parts;
}

void ChannelRowParts::layCounts(double x, double y, double countWidth) const
{
    constexpr double kGap = 8;
    constexpr double kHeight = 13;
    const auto width = [countWidth](const ui::Label& count) {
        return std::max(countWidth, std::ceil(count.sizeThatFits({1e6, kHeight}).width));
    };
    fansIco->setFrame({x, y, 13, 12});
    fansNum->setFrame({fansIco->frame().maxX() + kGap, y, width(*fansNum), kHeight});
    topicIco->setFrame({fansNum->frame().maxX() + kGap, y, 13, 12});
    topicNum->setFrame({topicIco->frame().maxX() + kGap, y, width(*topicNum), kHeight});
}
