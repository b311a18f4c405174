#include "me/tab/MyTableViewMessageCell.h"

#include "uikit/support/UIImageColor.h"

#include "core/util/QLLocalizable.h"

#include <algorithm>

namespace {

std::shared_ptr<ui::ImageView> icon(const char* name)
{
    auto view = std::make_shared<ui::ImageView>();
    view->setImage(gfx::Image::named(name).value_or(gfx::Image()));
    view->setCornerRadius(3);
    view->setClipsToBounds(true);
    return view;
}

std::shared_ptr<ui::Label> caption(const char* text)
{
    auto label = std::make_shared<ui::Label>();
    label->setText(QLLocalizable::localizedString(text));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(ui::Color::rgb(51, 51, 51));
    return label;
}

std::shared_ptr<ui::Button> half()
{
    auto button = std::make_shared<ui::Button>();
    button->setBackgroundImage(
        UIImageColor::imageWithColor(gfx::Color::rgb(0, 0, 0, 0.2), {2, 2}), ui::StateHighlighted);
    return button;
}

} // namespace

MyTableViewMessageCell::MyTableViewMessageCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , myDynamicIco_(icon(wire("3.0-我的卡包.png")))
    , myDynamicLabel_(caption("钱包"))
    , myDynamicButton_(half())
    , myTalkIco_(icon(wire("3.0我的聊天.png")))
    , myTalkLabel_(caption("好友"))
    , myTalkButton_(half())
    , line_(std::make_shared<ui::View>())
{
    line_->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{myDynamicIco_,
             myDynamicLabel_, myTalkIco_, myTalkLabel_, myDynamicButton_, myTalkButton_, line_})
        contentView()->addSubview(view);
    myDynamicButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (auto listener = delegate.lock())
            listener->myTableViewMessageCellClickedMyDynamicButton(*this, *myDynamicButton_);
    });
    myTalkButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (auto listener = delegate.lock())
            listener->myTableViewMessageCellClickedMyTalkButton(*this, *myTalkButton_);
    });
}

void MyTableViewMessageCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double iconX = (w / 2 - 28) / 2;
    myDynamicIco_->setFrame({iconX, 10, 28, 28});
    myTalkIco_->setFrame({iconX + w / 2, 10, 28, 28});
    // Scripts with taller lines (Tibetan) get the height their line needs, centred on the same line.
    const double captionHeight = std::max(16.0, myDynamicLabel_->sizeThatFits({w / 2, 0}).height);
    const double captionY = 43 + 8 - captionHeight / 2;
    myDynamicLabel_->setFrame({0, captionY, w / 2, captionHeight});
    myTalkLabel_->setFrame({w / 2, captionY, w / 2, captionHeight});
    myDynamicButton_->setFrame({0, 0, w / 2, h});
    myTalkButton_->setFrame({w / 2, 0, w / 2, h});
    line_->setFrame({w / 2, 0, 0.5, h});
}
