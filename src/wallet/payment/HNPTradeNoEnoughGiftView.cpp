/*
 * Lets the member pick a preset amount or type one, and hands the confirmed amount to the
 * delegate. viewFromXib makes and wires the sheet; the owner then sets the balance, the need, the
 * rate and the label flags, and calls one of the updateData methods, which fills the presets and
 * may choose one. The choice is kept in two places, the selected button behind preBtn_ and the
 * text of the field, and chosenAmount settles which one counts. Each change of choice ends in
 * yesBtnCanClick, which turns the confirm on or off.
 */
#include "wallet/payment/HNPTradeNoEnoughGiftView.h"

#include "core/util/LocalizedFilled.h"
#include "wallet/public/HNPTradeWindow.h"

#include "core/app/CommunityCurrency.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/Localized.h"
#include "base/Text.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

namespace {

const ui::Color kSheetWhite = ui::Color::rgb(255, 255, 255);
const ui::Color kSheetHighlight = ui::Color::rgb(30, 190, 240);
const ui::Color kSheetYesOn = ui::Color::rgb(60, 190, 36);
const ui::Color kSheetYesOff = ui::Color::rgb(120, 120, 120);
const ui::Color kSheetRed = ui::Color::rgb(255, 0, 0);
constexpr double kSheetShiftDuration = 0.3;

bool sheetAllDigits(const std::string& text)
{
    // The empty text needs its own test, since the search finds no wrong character in it either.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The field's text as an amount; digits only ever reach it, but a paste may be long.
std::optional<Money> sheetTypedValue(const std::string& text)
{
    // Nine digits at most keep std::stoll from throwing on a long paste, and the product within 64
    // bits. "50" gives 5000 units; an empty text gives no value, while "0" gives a value of zero.
    if (!sheetAllDigits(text) || text.size() > 9)
        return std::nullopt;
    return Money::fromUnits(std::stoll(text) * 100);
}

std::shared_ptr<ui::Label> sheetLabel(double size, const ui::Color& color)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(color);
    made->setTextAlignment(gfx::TextAlignment::Center);
    return made;
}

Money sheetYuan(long amount)
{
    // Widened before the multiplication, as long has 32 bits on some platforms. 10 yuan are 1000
    // units.
    return Money::fromUnits(static_cast<int64_t>(amount) * 100);
}

} // namespace

// The wiring can't move into the constructor: setup and observeKeyboard call shared_from_this,
// which needs a shared pointer that already owns the sheet.
std::shared_ptr<HNPTradeNoEnoughGiftView> HNPTradeNoEnoughGiftView::viewFromXib()
{
    auto sheet = std::make_shared<HNPTradeNoEnoughGiftView>();
    sheet->setup();
    sheet->observeKeyboard();
    return sheet;
}

HNPTradeNoEnoughGiftView::HNPTradeNoEnoughGiftView()
{
    setBackgroundColor(kSheetWhite);
    titleLabel_ = sheetLabel(17, ui::Color::rgb(50, 50, 50));
    addSubview(titleLabel_);
    closeBtn_ = ui::Button::make();
    closeBtn_->setTitle("×");
    closeBtn_->setTitleColor(ui::Color::rgb(150, 150, 150));
    addSubview(closeBtn_);
    giftLabel_ = sheetLabel(14, ui::Color::rgb(35, 35, 35));
    addSubview(giftLabel_);
    for (auto& button : btnArray_) {
        button = HNPTradePayBtn::viewFromXib();
        addSubview(button);
    }
    priceFieldFree_ = std::make_shared<ui::TextField>();
    priceFieldFree_->textAlignment = gfx::TextAlignment::Center;
    // "10 to 10000 yuan" is wider than its third of the sheet.
    priceFieldFree_->placeholderMinimumScale = 0.7;
    addSubview(priceFieldFree_);
    desLabel_ = sheetLabel(12, kSheetRed);
    addSubview(desLabel_);
    YESBtn_ = ui::Button::make();
    YESBtn_->setTitleColor(kSheetWhite);
    addSubview(YESBtn_);
}

void HNPTradeNoEnoughGiftView::setup()
{
    YESBtn_->setCornerRadius(3);
    YESBtn_->setClipsToBounds(true);
    YESBtn_->setBackgroundColor(kSheetYesOn);
    priceFieldFree_->keyboardType = ui::KeyboardType::NumberPad;
    priceFieldFree_->textColor = kSheetHighlight;
    priceFieldFree_->setBackgroundColor(kSheetWhite);
    priceFieldFree_->setCornerRadius(3);
    priceFieldFree_->setClipsToBounds(true);
    priceFieldFree_->setBorderWidth(1);
    priceFieldFree_->setBorderColor(kSheetHighlight);
    // The sixth button and the typing field share one place in the grid, so one of them is hidden
    // whenever the other shows. The field comes first; the button takes over once an amount is
    // typed.
    btnArray_[5]->setHidden(true);
    desLabel_->setHidden(true);

    // The connections an interface file would make; the sheet is held weakly by its controls.
    std::weak_ptr<HNPTradeNoEnoughGiftView> weak
        = std::static_pointer_cast<HNPTradeNoEnoughGiftView>(shared_from_this());
    // The first five buttons are plain presets. The sixth has its own handler, because it either
    // reopens the field or acts as a preset, depending on the mode.
    for (size_t i = 0; i < btnArray_.size(); ++i) {
        btnArray_[i]->addTarget(ui::TouchUpInside, [weak, i](ui::Control&) {
            if (auto self = weak.lock()) {
                if (i == 5)
                    self->tradeBtn6Click();
                else
                    self->priceBtnClick(*self->btnArray_[i]);
            }
        });
    }
    YESBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->YESBtnClick();
    });
    closeBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->closeBtnClick();
    });
    priceFieldFree_->setDelegate(std::static_pointer_cast<HNPTradeNoEnoughGiftView>(shared_from_this()));
}

// Listens for the keyboard of the whole app, not just of this field, which is why keyboardWasShown
// checks the first responder before it moves anything.
void HNPTradeNoEnoughGiftView::observeKeyboard()
{
    std::weak_ptr<HNPTradeNoEnoughGiftView> weak
        = std::static_pointer_cast<HNPTradeNoEnoughGiftView>(shared_from_this());
    auto& center = base::NotificationCenter::defaultCenter();
    keyboardShown_ = center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& note) {
        if (auto self = weak.lock())
            self->keyboardWasShown(
                ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey));
    });
    keyboardHidden_ = center.addObserver(ui::Keyboard::kWillHide, [weak](const base::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWillBeHidden();
    });
}

std::string HNPTradeNoEnoughGiftView::currency() const
{
    return CommunityCurrency::getCurrencyInfo();
}

// Set this before the updateData call: a later change isn't carried to button texts already made.
// False only stores the flag and leaves the placeholder as it is.
void HNPTradeNoEnoughGiftView::setShowOneLabel(bool showOneLabel)
{
    showOneLabel_ = showOneLabel;
    if (!showOneLabel)
        return;
    priceFieldFree_->setPlaceholder("1~10000" + currency());
    for (const auto& button : btnArray_)
        button->setShowOneLabel(true);
}

// Raises the least amount from 1 to 10 and makes yesBtnCanClick leave the confirm on. That method
// isn't run from here, so the flag has to be set before the updateData call.
void HNPTradeNoEnoughGiftView::setShowOneMoneyLabel(bool showOneMoneyLabel)
{
    showOneMoneyLabel_ = showOneMoneyLabel;
    if (!showOneMoneyLabel)
        return;
    priceFieldFree_->setPlaceholder(localized("10~10000元"));
    for (const auto& button : btnArray_)
        button->setShowOneLabel(true);
}

// Needs rate, haveGift and needGift in place, since they decide which presets can be tapped. With
// a rate of 100, 500 held and 2000 needed, 10 yuan reach only 1500 and stay off, while 20 yuan
// reach 2500 and become the choice.
void HNPTradeNoEnoughGiftView::updateData1()
{
    giftLabel_->setText(localizedFilled(
        "账号%@：%@，汇率：1元=%@%@", {currency(), haveGift.wholeText(), std::to_string(rate), currency()}));
    const long amounts[] = {10, 20, 30, 50, 100};
    for (size_t i = 0; i < 5; ++i) {
        auto& button = btnArray_[i];
        button->setMoneyStr(localizedFilled("%@元", {std::to_string(amounts[i])}));
        button->setAmount(std::to_string(amounts[i]));
        const std::optional<Money> gain = sheetYuan(amounts[i]).times(rate);
        // A product that can't be worked out leaves the gain blank rather than showing a wrong
        // number.
        button->setGiftStr(gain ? gain->wholeText() : std::string());
        button->setUserInteractionEnabled(covers(sheetYuan(amounts[i])));
    }
    autoClickBtn();
    // With no preset chosen the confirm waits for a typed amount.
    if (!preBtn_.lock())
        yesBtnCanClick();
}

// The amounts here are in the currency itself, and no preset is switched off. The sheet opens with
// the third one, 50, chosen.
void HNPTradeNoEnoughGiftView::updateData2()
{
    giftLabel_->setText(localizedFilled("账号%@：%@", {currency(), haveGift.wholeText()}));
    const long amounts[] = {10, 20, 50, 100, 200};
    for (size_t i = 0; i < 5; ++i) {
        btnArray_[i]->setMoneyStr(std::to_string(amounts[i]) + currency());
        btnArray_[i]->setAmount(std::to_string(amounts[i]));
    }
    priceBtnClick(*btnArray_[2]);
}

void HNPTradeNoEnoughGiftView::updateData3()
{
    giftLabel_->setHidden(true);
    const long amounts[] = {8, 28, 68, 98, 128, 198};
    const long giftRate = CommunityCurrency::getGiftRate();
    for (size_t i = 0; i < 6; ++i) {
        btnArray_[i]->setMoneyStr(localizedFilled("%@元", {std::to_string(amounts[i])}));
        btnArray_[i]->setAmount(std::to_string(amounts[i]));
        btnArray_[i]->setGiftStr(localizedFilled("兑换%@", {std::to_string(giftRate * amounts[i])}));
        // A purchase that would not pay the pending payment takes the member's money for nothing.
        btnArray_[i]->setUserInteractionEnabled(covers(sheetYuan(amounts[i])));
    }
    // Shown before autoClickBtn runs, because that skips hidden buttons and the 198 preset would
    // never be picked.
    btnArray_[5]->setHidden(false);
    priceFieldFree_->setHidden(true);
    // Set before the automatic choice: yesBtnCanClick and tradeBtn6Click both branch on it, and
    // the sixth button is a real preset from here on.
    buyWithIPA_ = true;
    // The keyboard handlers have no place in this mode: keyboardWillBeHidden would write the
    // field's text over the sixth preset.
    keyboardShown_.reset();
    keyboardHidden_.reset();
    autoClickBtn();
    if (!preBtn_.lock())
        yesBtnCanClick();
}

void HNPTradeNoEnoughGiftView::updateData4()
{
    giftLabel_->setText(localized("请选择充值金额"));
    const long amounts[] = {10, 20, 50, 100, 500};
    for (size_t i = 0; i < 5; ++i) {
        btnArray_[i]->setMoneyStr(localizedFilled("%@元", {std::to_string(amounts[i])}));
        btnArray_[i]->setAmount(std::to_string(amounts[i]));
    }
    // Starts on 50. The presets show no gain here, and none is switched off.
    priceBtnClick(*btnArray_[2]);
}

// Picks the first preset that can be tapped, which is the smallest that covers the need as the
// amounts rise. When none does, preBtn_ stays as it was and the callers refresh the confirm
// themselves.
void HNPTradeNoEnoughGiftView::autoClickBtn()
{
    for (const auto& button : btnArray_) {
        if (button->isUserInteractionEnabled() && !button->isHidden()) {
            priceBtnClick(*button);
            return;
        }
    }
}

void HNPTradeNoEnoughGiftView::priceBtnClick(HNPTradePayBtn& button)
{
    // Read before endEditing, which takes the first responder away from the field.
    const size_t typed = priceFieldFree_->isFirstResponder() ? priceFieldFree_->text().size() : 0;
    endEditing(true);
    // A tap while an amount is typed only commits that amount.
    if (typed != 0)
        return;
    // The old choice is cleared before the new one is marked, so tapping the same button twice
    // leaves it selected.
    if (auto previous = preBtn_.lock()) {
        previous->setSelected(false);
        previous->setBackgroundColor(kSheetWhite);
    }
    priceFieldFree_->setBackgroundColor(kSheetWhite);
    priceFieldFree_->textColor = kSheetHighlight;
    // Must come before the selection below, as the tapped button may be this very one when it
    // serves as a preset.
    btnArray_[5]->setSelected(false);
    button.setBackgroundColor(kSheetHighlight);
    button.setSelected(true);
    preBtn_ = std::static_pointer_cast<HNPTradePayBtn>(button.shared_from_this());
    yesBtnCanClick();
}

// With a typed amount a tap means editing it again: the field returns with its text, and
// keyboardWasShown hides the button once the keyboard comes.
void HNPTradeNoEnoughGiftView::tradeBtn6Click()
{
    if (buyWithIPA_) {
        priceBtnClick(*btnArray_[5]);
        return;
    }
    priceFieldFree_->setHidden(false);
    priceFieldFree_->becomeFirstResponder();
}

bool HNPTradeNoEnoughGiftView::shouldChangeCharactersInRange(
    ui::TextField& field, base::Utf16Range, const std::string& replacement)
{
    // A return typed as text acts like the return key and never gets into the field.
    if (replacement == "\n") {
        if (isInputOK())
            endEditing(true);
        return false;
    }
    // An empty replacement is a deletion, which has to pass even when the field is full.
    if (replacement.empty())
        return true;
    if (!sheetAllDigits(replacement))
        return false;
    // On the current length, as typed: a pasted run may pass it, and the checks catch it later.
    return field.text().size() < kMaxTyped;
}

bool HNPTradeNoEnoughGiftView::textFieldShouldReturn(ui::TextField&)
{
    if (isInputOK())
        endEditing(true);
    return false;
}

void HNPTradeNoEnoughGiftView::textFieldDidBeginEditing(ui::TextField&)
{
    // Off until the keyboard is up; keyboardWasShown turns it on again if the field already holds
    // text.
    YESBtn_->setUserInteractionEnabled(false);
}

void HNPTradeNoEnoughGiftView::touchesBegan(const ui::Touch&)
{
    if (isInputOK())
        endEditing(true);
}

void HNPTradeNoEnoughGiftView::keyboardWasShown(const ui::Rect& keyboardEnd)
{
    YESBtn_->setUserInteractionEnabled(!priceFieldFree_->text().empty());
    // The preset loses its selection but preBtn_ still points to it. chosenAmount tests the
    // selection, so from here on the field's text counts.
    if (auto previous = preBtn_.lock()) {
        previous->setBackgroundColor(kSheetWhite);
        previous->setSelected(false);
    }
    priceFieldFree_->setBackgroundColor(kSheetHighlight);
    priceFieldFree_->textColor = kSheetWhite;
    if (!priceFieldFree_->isFirstResponder())
        return;
    btnArray_[5]->setHidden(true);
    priceFieldFree_->setHidden(false);
    const ui::Rect screen = ui::Screen::main().bounds();
    if (screen.width() > 400 || fullScreen)
        return;
    // The height the keyboard takes at the bottom: a screen of 568 with the keyboard's top at 315
    // gives 253.
    const double visible = screen.height() - keyboardEnd.origin.y;
    if (visible < kKeyboardRoom) {
        // Held weakly, so a sheet closed before the block runs is neither kept alive nor touched.
        std::weak_ptr<ui::View> weak = sharedView();
        ui::View::animate(kSheetShiftDuration, [weak] {
            if (auto self = weak.lock()) {
                ui::Rect frame = self->frame();
                frame.origin.y = kShiftedY;
                self->setFrame(frame);
            }
        });
    }
}

// Puts the empty-handed state back: the field shows in place of the sixth button. Its text stays,
// so the member can correct the amount, and so does the red hint if one is up.
void HNPTradeNoEnoughGiftView::resetField()
{
    priceFieldFree_->setBackgroundColor(kSheetWhite);
    priceFieldFree_->textColor = kSheetHighlight;
    btnArray_[5]->setSelected(false);
    btnArray_[5]->setHidden(true);
    priceFieldFree_->setHidden(false);
}

// Turns the typed text into the sixth button, with its gain, and then takes that back through
// resetField if the amount is out of range. With a rate of 100, a typed 50 shows a gain of 5000.
void HNPTradeNoEnoughGiftView::keyboardWillBeHidden()
{
    const std::string text = priceFieldFree_->text();
    const std::optional<Money> value = sheetTypedValue(text);
    desLabel_->setHidden(true);
    btnArray_[5]->setHidden(false);
    priceFieldFree_->setHidden(true);
    auto& typedBtn = *btnArray_[5];
    typedBtn.setMoneyStr(showOneLabel_ ? text + currency() : localizedFilled("%@元", {text}));
    typedBtn.setAmount(text);
    const std::optional<Money> gain = value ? value->times(rate) : std::nullopt;
    typedBtn.setGiftStr(gain ? gain->wholeText() : std::string());
    // Only marks the button; preBtn_ isn't moved to it, so chosenAmount goes on reading the field,
    // which holds the same number.
    typedBtn.setSelected(true);
    if (!value || *value < sheetYuan(1))
        toast(showOneMoneyLabel_ ? localized("金额必须为10~10000正整数")
                                 : localized("数量必须为1~10000正整数"));
    if (value && value->units() > 0 && *value > sheetYuan(kLargest)) {
        desLabel_->setText(showOneMoneyLabel_ ? localized("10~10000正整数") : localized("1~10000正整数"));
        desLabel_->setHidden(false);
    }
    // Typed amounts are whole, so the amount in the currency is whole too: no second hint.
    const Money least = sheetYuan(showOneMoneyLabel_ ? 10 : 1);
    if (!value || *value < least || *value > sheetYuan(kLargest))
        resetField();
    // Runs after a possible reset, so the confirm follows the text that is left in the field.
    yesBtnCanClick();
    std::weak_ptr<ui::View> weak = sharedView();
    ui::View::animate(kSheetShiftDuration, [weak] {
        if (auto self = weak.lock()) {
            ui::Rect frame = self->frame();
            frame.origin.y = 0;
            self->setFrame(frame);
        }
    });
}

// Stops only an amount above the largest, with the red hint, and so keeps the keyboard up. An
// empty text or one too long to read passes, and keyboardWillBeHidden deals with it.
bool HNPTradeNoEnoughGiftView::isInputOK()
{
    const std::optional<Money> value = sheetTypedValue(priceFieldFree_->text());
    if (value && value->units() > 0 && *value > sheetYuan(kLargest)) {
        desLabel_->setText(showOneMoneyLabel_ ? localized("10~10000正整数") : localized("1~10000正整数"));
        desLabel_->setHidden(false);
        return false;
    }
    return true;
}

// A selected preset wins over the field; otherwise the typed text counts.
std::optional<Money> HNPTradeNoEnoughGiftView::chosenAmount() const
{
    auto chosen = preBtn_.lock();
    const std::string text = chosen && chosen->isSelected() ? chosen->amount() : priceFieldFree_->text();
    // The leading number: a typed "50元" reads as 50.
    size_t end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    return Money::parse(std::string_view(text).substr(0, end));
}

void HNPTradeNoEnoughGiftView::setYesEnabled(bool enabled)
{
    YESBtn_->setBackgroundColor(enabled ? kSheetYesOn : kSheetYesOff);
    YESBtn_->setUserInteractionEnabled(enabled);
}

// Tells whether the balance after buying reaches the need; reaching it exactly is enough. A
// product or sum that can't be worked out counts as not covering.
bool HNPTradeNoEnoughGiftView::covers(Money amount) const
{
    const std::optional<Money> gain = amount.times(rate);
    const std::optional<Money> after = gain ? gain->plus(haveGift) : std::nullopt;
    return after && *after >= needGift;
}

void HNPTradeNoEnoughGiftView::yesBtnCanClick()
{
    // The confirm stays on whatever the amount, so the range check in YESBtnClick is the one that
    // stops a wrong amount here.
    if (showOneMoneyLabel_) {
        setYesEnabled(true);
        return;
    }
    const std::optional<Money> amount = chosenAmount();
    if (buyWithIPA_) {
        // Only a chosen preset is bought; none is chosen when none covers the need.
        auto chosen = preBtn_.lock();
        setYesEnabled(chosen && chosen->isSelected() && amount && covers(*amount));
        return;
    }
    setYesEnabled(amount && *amount >= sheetYuan(1) && *amount <= sheetYuan(kLargest) && covers(*amount));
}

void HNPTradeNoEnoughGiftView::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, sharedView());
}

void HNPTradeNoEnoughGiftView::YESBtnClick()
{
    auto listener = delegate.lock();
    if (!listener)
        return;
    const std::optional<Money> amount = chosenAmount();
    const Money least = sheetYuan(showOneMoneyLabel_ ? 10 : 1);
    // Checked again at the tap, because the confirm can be on without a range check: with
    // showOneMoneyLabel_ set, or while an amount is being typed.
    if (!amount || *amount < least || *amount > sheetYuan(kLargest)) {
        toast(showOneMoneyLabel_ ? localized("充值数量必须为10~10000正整数")
                                 : localized("充值数量必须为1~10000正整数"));
        return;
    }
    // The App Store amounts are offered only when they cover the need; the confirm is off otherwise.
    if (buyWithIPA_ && !covers(*amount))
        return;
    listener->clickPayBtn(*YESBtn_, amount->text());
}

// Keeps the key before translation, since closeBtnClick compares it to tell what kind of sheet is
// being closed.
void HNPTradeNoEnoughGiftView::setConfirmKey(const std::string& key)
{
    confirmKey_ = key;
    YESBtn_->setTitle(localized(key));
}

void HNPTradeNoEnoughGiftView::closeBtnClick()
{
    // The listener hears of the closing only for these four keys, two for each message. With
    // another key the sheet just goes away.
    if (auto listener = delegate.lock()) {
        // By the key: the title shown is in the member's language.
        const std::string& title = confirmKey_;
        if (title == wire("确认打赏") || title == wire("充值并打赏"))
            listener->clickCloseBtn(*closeBtn_, localized("打赏失败"));
        else if (title == wire("充值并兑换") || title == wire("充值并购买"))
            listener->clickCloseBtn(*closeBtn_, localized("支付失败"));
    }
    endEditing(true);
    HNPTradeWindow::hide();
}

void HNPTradeNoEnoughGiftView::layoutSubviews()
{
    const double width = bounds().width();
    titleLabel_->setFrame({44, 10, width - 88, 30});
    closeBtn_->setFrame({width - 44, 8, 36, 34});
    giftLabel_->setFrame({12, 46, width - 24, 22});
    const double gap = 12;
    // Three columns with four gaps: a width of 320 gives (320 - 48) / 3, about 90.7 for each
    // button.
    const double side = (width - gap * 4) / 3;
    // Without the balance line the grid moves up by 24 into its room.
    const double top = giftLabel_->isHidden() ? 52 : 76;
    for (size_t i = 0; i < btnArray_.size(); ++i) {
        const ui::Rect frame{
            gap + static_cast<double>(i % 3) * (side + gap), top + static_cast<double>(i / 3) * 56, side, 46};
        btnArray_[i]->setFrame(frame);
        // The field gets the sixth button's frame, so swapping the two doesn't shift anything.
        if (i == 5)
            priceFieldFree_->setFrame(frame);
    }
    // The hint's strip is kept free even while hidden, so the confirm doesn't jump: with top at 76
    // the hint sits at 188 and the confirm at 210.
    desLabel_->setFrame({12, top + 2 * 56, width - 24, 16});
    YESBtn_->setFrame({12, top + 2 * 56 + 22, width - 24, 46});
}
