/*
 * Lets the user split a channel's income with one slider and sends the create request from the
 * last page. The slider's value is the only state: the labels and the request both pass it through
 * channelcreation::division with the page's total, so they agree. The base class builds and lays
 * out everything, and the two subclasses choose the total and the panel's look.
 */
#include "channeladmin/create/ChannelDivideViews.h"

#include "channeladmin/create/ChannelCreation.h"

#include "gfx/Font.h"
#include "core/util/QLLocalizable.h"

#include <string>

namespace {

std::shared_ptr<ui::Label> label(const std::string& text, double size, const ui::Color& colour)
{
    auto made = std::make_shared<ui::Label>();
    made->setText(text);
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(colour);
    made->setTextAlignment(gfx::TextAlignment::Center);
    return made;
}

} // namespace

ChannelDivisionPage::ChannelDivisionPage(int total)
    : total_(total)
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    caption_ = label(localized("拖动滑块设置收益分成"), 15, ui::Color::rgb(87, 95, 103));
    addSubview(caption_);
    numbers_ = std::make_shared<ui::View>();
    numbers_->setBackgroundColor(ui::Color::white(1));
    addSubview(numbers_);
    appCaption_ = label(localized("平台分成(%)"), 13, ui::Color::rgb(120, 120, 120));
    userCaption_ = label(localized("创建者分成(%)"), 13, ui::Color::rgb(120, 120, 120));
    AppNumLabel = label("", 30, ui::Color::rgb(254, 122, 0));
    UserNumLabel = label("", 30, ui::Color::rgb(61, 191, 36));
    for (const auto& part : {appCaption_, userCaption_, AppNumLabel, UserNumLabel})
        numbers_->addSubview(part);

    numSlider = std::make_shared<VLSlider>();
    numSlider->setMinimumValue(0);
    numSlider->setMaximumValue(total);
    // The range is set before the value, and both totals hold 20. The page therefore opens at 20
    // and 60 for a total of 80, or 20 and 80 for a total of 100.
    numSlider->setValue(kStartValue);
    numSlider->minimumTrackTintColor = ui::Color::rgb(254, 122, 0);
    numSlider->maximumTrackTintColor = ui::Color::rgb(220, 220, 220);
    numSlider->thumbTintColor = ui::Color::rgb(254, 122, 0);
    // The page owns the slider and the slider keeps this handler, so a bare this avoids a cycle.
    numSlider->addTarget(
        ui::ValueChanged, [this](ui::Control& control) { updateValue(static_cast<ui::Slider&>(control)); });
    // A second way into the same refresh, through VLSlider's own hook; it reads the member, as no
    // control is passed.
    numSlider->setUpdateData([this] { updateValue(*numSlider); });
    addSubview(numSlider);

    PreviousBT = stepButton(localized("上一步"));
    PreviousBT->setBackgroundColor(ui::Color::rgb(153, 153, 153));
    PreviousBT->addTarget(ui::TouchUpInside, [this](ui::Control&) { preBtnClick(); });
    addSubview(PreviousBT);
    ReleaseBT = stepButton(localized("立即发布"));
    ReleaseBT->accessibilityIdentifier = "channel-release";
    ReleaseBT->addTarget(ui::TouchUpInside, [this](ui::Control&) { creatBtnClick(); });
    addSubview(ReleaseBT);

    // Reads Redistribution each time it is called. Changing the flag alone moves nothing: call
    // this again afterwards.
    shouldHinddButton = [this] {
        PreviousBT->setHidden(Redistribution);
        ReleaseBT->setHidden(Redistribution);
    };
    shouldHinddButton();
    // The labels show the slider's share from the start, so what is sent is what is seen.
    updateValue(*numSlider);
}

// Only writes the labels and stores no share, so it can run any number of times.
void ChannelDivisionPage::updateValue(ui::Slider& slider)
{
    const channelcreation::Division shares = channelcreation::division(slider.value(), total_);
    AppNumLabel->setText(std::to_string(shares.app));
    UserNumLabel->setText(std::to_string(shares.user));
}

void ChannelDivisionPage::creatBtnClick()
{
    // Worked out afresh from the slider, not read back from the labels. At 34.6 with a total of 80
    // the page shows 35 and 45, and "35%" is passed on; the users' share is not passed.
    const channelcreation::Division shares = channelcreation::division(numSlider->value(), total_);
    sendCreate(true, channelcreation::rates(shares.app), kPopDelay);
}

void ChannelDivisionPage::layoutSubviews()
{
    ChannelSendingPage::layoutSubviews();
    const double width = bounds().width();
    caption_->setFrame({15, 40, width - 30, 20});
    numbers_->setFrame({15, 70, width - 30, 90});
    // Half of the white panel, not of the page: the four labels are its subviews, so their frames
    // count from its corner. At width 320 the panel is 290 and each half 145.
    const double half = (width - 30) / 2;
    appCaption_->setFrame({0, 12, half, 18});
    userCaption_->setFrame({half, 12, half, 18});
    AppNumLabel->setFrame({0, 36, half, 40});
    UserNumLabel->setFrame({half, 36, half, 40});
    numSlider->setFrame({25, 185, width - 50, 30});
    // The 45 is three gaps of 15: left, middle and right. At width 320 each button is 137.5 wide,
    // and the second runs from 167.5 to 305.
    const double buttonWidth = (width - 45) / 2;
    PreviousBT->setFrame({15, 250, buttonWidth, 44});
    ReleaseBT->setFrame({30 + buttonWidth, 250, buttonWidth, 44});
}

// The total is both the slider's maximum and the sum of the two shares, so here they add up to 80,
// not 100. The panel can be rounded in the body because the base constructor has already made it.
ChannelDivideMoneyView::ChannelDivideMoneyView()
    : ChannelDivisionPage(80)
{
    numbers_->setCornerRadius(5);
    numbers_->setClipsToBounds(true);
}

// With a total of 100 the slider can give the application everything and leave the users 0. The
// panel keeps its square corners.
ChannelDivideView::ChannelDivideView()
    : ChannelDivisionPage(100)
{
}
