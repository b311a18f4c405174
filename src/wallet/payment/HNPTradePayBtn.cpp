/*
 * Builds a white button with a coloured edge from two labels and repaints labels, fill and edge
 * when its state changes. Selecting and disabling share one paint helper and neither looks at the
 * other's state, so the last call decides the look.
 */
#include "wallet/payment/HNPTradePayBtn.h"

#include "core/app/CommunityCurrency.h"
#include "uikit/support/HNPExtension.h"

#include "ui/Factories.h"

namespace {

const ui::Color kPayBtnWhite = ui::Color::rgb(255, 255, 255);
const ui::Color kPayBtnGrey = ui::Color::white(2.0 / 3.0);

std::shared_ptr<ui::Label> line(double size)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(HNPTradePayBtn::buttonColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

} // namespace

ui::Color HNPTradePayBtn::buttonColor()
{
    return ui::Color::rgb(30, 190, 240);
}

HNPTradePayBtn::HNPTradePayBtn()
    : moneyLabel_(line(14))
    , giftLabel_(line(13))
{
    addSubview(moneyLabel_);
    addSubview(giftLabel_);
    setBackgroundColor(kPayBtnWhite);
    setCornerRadius(3);
    setClipsToBounds(true);
    setBorderColor(buttonColor());
    setBorderWidth(1);
}

std::shared_ptr<HNPTradePayBtn> HNPTradePayBtn::viewFromXib()
{
    static const char* const kName = "HNPTradePayBtn";
    ui::Factories::shared().registerView(kName, [] { return std::make_shared<HNPTradePayBtn>(); });
    auto made = std::dynamic_pointer_cast<HNPTradePayBtn>(HNPExtension::viewFromXib(kName));
    // A factory result that is missing or of another type casts to null; a directly made button
    // then takes its place, so the caller gets a button either way.
    return made ? made : std::make_shared<HNPTradePayBtn>();
}

void HNPTradePayBtn::setMoneyStr(std::string money)
{
    moneyStr_ = std::move(money);
    moneyLabel_->setText(moneyStr_);
}

void HNPTradePayBtn::setGiftStr(std::string gift)
{
    giftStr_ = std::move(gift);
    // giftStr_ keeps the bare amount; the currency's name, as it stands at this call, goes into
    // the label alone.
    giftLabel_->setText(giftStr_ + CommunityCurrency::getCurrencyInfo());
}

void HNPTradePayBtn::setShowOneLabel(bool showOneLabel)
{
    showOneLabel_ = showOneLabel;
    giftLabel_->setHidden(showOneLabel);
    setNeedsLayout();
}

void HNPTradePayBtn::paint(const ui::Color& text, const ui::Color& fill)
{
    moneyLabel_->setTextColor(text);
    giftLabel_->setTextColor(text);
    setBackgroundColor(fill);
}

void HNPTradePayBtn::setSelected(bool selected)
{
    ui::Button::setSelected(selected);
    // Takes back the grey edge that disabling leaves, which paint() does not touch.
    setBorderColor(buttonColor());
    if (selected)
        paint(kPayBtnWhite, buttonColor());
    else
        paint(buttonColor(), kPayBtnWhite);
}

void HNPTradePayBtn::setUserInteractionEnabled(bool enabled)
{
    ui::Button::setUserInteractionEnabled(enabled);
    if (enabled)
        return;
    paint(kPayBtnWhite, kPayBtnGrey);
    setBorderColor(kPayBtnGrey);
}

void HNPTradePayBtn::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const double width = bounds().width();
    const double half = bounds().height() / 2;
    moneyLabel_->setFrame({0, 5, width, half});
    giftLabel_->setFrame({0, half, width, half});
    if (showOneLabel_)
        moneyLabel_->setCenter({width / 2, bounds().height() / 2});
}
