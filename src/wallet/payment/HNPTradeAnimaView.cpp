/*
 * Builds the sheet that asks the member to confirm a payment from the balance, as four caption and
 * value rows between a title and a pay button. The constructor makes the subviews, the owner then
 * fills the public strings and the price, and setup copies those into the labels. A tap on pay
 * goes to the weakly held delegate, while a tap on close hides the trade window from here.
 */
#include "wallet/payment/HNPTradeAnimaView.h"

#include "wallet/public/HNPTradeWindow.h"

#include "uikit/support/HNPExtension.h"

#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/Factories.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Color kTradeText = ui::Color::rgb(35, 35, 35);
const ui::Color kTradeCaption = ui::Color::rgb(140, 140, 140);
const ui::Color kTradePrice = ui::Color::rgb(255, 72, 47);
const ui::Color kTradeBlue = ui::Color::rgb(30, 190, 240);
// The captions' column at its narrowest, and the room kept after its longest word.
constexpr double kCaptionColumn = 80;
constexpr double kCaptionGap = 8;

std::shared_ptr<ui::Label> tradeLabel(double size, const ui::Color& color, gfx::TextAlignment alignment)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(color);
    made->setTextAlignment(alignment);
    return made;
}

} // namespace

HNPTradeAnimaView::HNPTradeAnimaView()
{
    setBackgroundColor(ui::Color::rgb(255, 255, 255));
    headLabel_ = tradeLabel(17, ui::Color::rgb(50, 50, 50), gfx::TextAlignment::Center);
    headLabel_->setText(localized("确认付款"));
    addSubview(headLabel_);
    line_ = std::make_shared<ui::View>();
    line_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    addSubview(line_);
    closeBtn = ui::Button::make();
    closeBtn->setTitle("×");
    closeBtn->setTitleColor(ui::Color::rgb(150, 150, 150));
    // The handler holds a bare this: the button belongs to the sheet, and a shared pointer here
    // would keep both alive for good.
    closeBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { closeBtnClick(); });
    addSubview(closeBtn);

    // The order is shared with the values array in layoutSubviews, which pairs the two by index; a
    // caption moved here needs its value moved there.
    const char* captions[] = {textKey("订单号"), textKey("商品"), textKey("类型"), textKey("金额")};
    for (size_t i = 0; i < 4; ++i) {
        captions_[i] = tradeLabel(15, kTradeCaption, gfx::TextAlignment::Left);
        captions_[i]->setText(localized(captions[i]));
        // A word longer than the column can grow to shrinks.
        captions_[i]->adjustsFontSizeToFitWidth = true;
        // At 15 points this lets the text shrink to 11.25 and no further.
        captions_[i]->minimumScaleFactor = 0.75;
        addSubview(captions_[i]);
    }
    tradeNumberLabel = tradeLabel(15, kTradeText, gfx::TextAlignment::Right);
    tradeNameLabel = tradeLabel(15, kTradeText, gfx::TextAlignment::Right);
    TradeClassLabel = tradeLabel(15, kTradeText, gfx::TextAlignment::Right);
    TradeClassLabel->setText(localized("余额支付"));
    TradeMoneyLabel = tradeLabel(20, kTradePrice, gfx::TextAlignment::Right);
    for (const auto& value : {tradeNumberLabel, tradeNameLabel, TradeClassLabel, TradeMoneyLabel})
        addSubview(value);

    payBtn = ui::Button::make();
    payBtn->setTitle(localized("确认支付"));
    // Some languages word the sheet's title and this button alike.
    payBtn->accessibilityIdentifier = "trade-pay";
    payBtn->setTitleColor(ui::Color::rgb(255, 255, 255));
    payBtn->setBackgroundColor(kTradeBlue);
    payBtn->setCornerRadius(3);
    payBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { payBtnClick(); });
    addSubview(payBtn);
}

std::shared_ptr<HNPTradeAnimaView> HNPTradeAnimaView::viewFromXib()
{
    static const char* const kName = "HNPTradeAnimaView";
    ui::Factories::shared().registerView(kName, [] { return std::make_shared<HNPTradeAnimaView>(); });
    // The cast gives null for an empty result or for another type, and the sheet is then made
    // directly, so the caller gets one either way.
    auto made = std::dynamic_pointer_cast<HNPTradeAnimaView>(HNPExtension::viewFromXib(kName));
    return made ? made : std::make_shared<HNPTradeAnimaView>();
}

std::string HNPTradeAnimaView::moneyText(Money price)
{
    return base::replaceAll(localized("%@ 元"), "%@", price.text());
}

// Copies once: a string or price changed afterwards shows only after another call.
void HNPTradeAnimaView::setup()
{
    tradeNumberLabel->setText(tradeWaterNum);
    tradeNameLabel->setText(tradeTitle);
    TradeMoneyLabel->setText(moneyText(tradePrice));
}

void HNPTradeAnimaView::closeBtnClick()
{
    // The sheet leaves first: leaving, it takes down the HUD of its time.
    HNPTradeWindow::hide();
    kits::ProgressHUD::showInfoWithStatus(localized("购买取消"));
}

// Leaves the sheet up, as what follows is up to the listener; with no listener left the tap does
// nothing.
void HNPTradeAnimaView::payBtnClick()
{
    if (auto listener = delegate.lock())
        listener->clickPayBtn(*payBtn);
}

void HNPTradeAnimaView::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    headLabel_->setFrame({44, 8, width - 88, 34});
    closeBtn->setFrame({width - 44, 8, 36, 34});
    line_->setFrame({0, 48, width, 0.5});
    const std::shared_ptr<ui::Label> values[]
        = {tradeNumberLabel, tradeNameLabel, TradeClassLabel, TradeMoneyLabel};
    // The captions' column is as wide as its longest word needs ("Order number"), up to half the
    // sheet; the values take the rest.
    double column = kCaptionColumn;
    for (const auto& caption : captions_)
        column = std::max(column, std::ceil(caption->sizeThatFits({}).width) + kCaptionGap);
    // On a sheet 320 wide the cap is (320 - 32) / 2 = 144: a caption measuring 100.3 gets 101 + 8
    // = 109, and one measuring 150 is held to 144 and shrinks.
    column = std::min(column, (width - 32) / 2);
    for (size_t i = 0; i < 4; ++i) {
        const double y = 60 + static_cast<double>(i) * 40;
        captions_[i]->setFrame({16, y, column, 30});
        values[i]->setFrame({16 + column, y, width - 32 - column, 30});
    }
    // The pay button rests above the bottom edge of the sheet, whatever the screen.
    const double payY = std::max(60.0 + 4 * 40 + 10, height - 48 - 30);
    // The floor is 60 + 160 + 10 = 230, clear of the last row's end at 210. A sheet 320 high puts
    // the button at 242, one 300 high at 230 instead of 222.
    payBtn->setFrame({16, payY, width - 32, 48});
}
