/*
 * Runs the price, count and summary controls of the paid step and answers what was chosen. The
 * price comes from either a preset or the member's own field: preBtn_ with its selected state
 * tells which, and chosenPriceText reads it that way. The count comes from its field unless the
 * unlimited button is selected. Views are reached through the host's layout, so load may run only
 * after that exists. The keyboard's showing and hiding take the price's unit off and put it back,
 * and setupKeyBoard then settles whether the own price replaces the preset.
 */
#include "composer/publish/PaidStepChoosing.h"

#include "composer/publish/HNPNewPostLayout.h"
#include "composer/publish/PaidPrice.h"
#include "composer/publish/PaidStepHost.h"
#include "composer/publish/PaidStepStyle.h"
#include "composer/publish/PostingPublish.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Utf16.h"
#include "core/app/CommunityCurrency.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "ui/ViewController.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

using namespace paid_step_style;

// The whole number a count text starts with, as the platform's integer reading takes it: leading
// blanks, a sign and digits; anything else reads 0. Kept within 64 bits.
long long countValue(std::string_view text)
{
    // "12ab" reads as 12, " -3" as -3, and "ab" or a blank text as 0.
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return 0;
    text.remove_prefix(at);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Tested before multiplying, because signed overflow is undefined. A number too long stops
        // at the largest value, and a negative one at its exact opposite, one above the type's
        // minimum.
        if (value > (std::numeric_limits<long long>::max() - (c - '0')) / 10)
            return negative ? std::numeric_limits<long long>::min() + 1
                            : std::numeric_limits<long long>::max();
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// An own price whose value is above 0: some digit other than 0 before anything else.
bool positivePrice(std::string_view number)
{
    // Works on the digits without parsing: "0.05" is found positive at its 5, while "0.00" and an
    // empty text run to the end and are not.
    for (char c : number) {
        if (c >= '1' && c <= '9')
            return true;
        if (c != '0' && c != '.')
            return false;
    }
    return false;
}

} // namespace

PaidStepChoosing::PaidStepChoosing(PaidStepHost& host)
    : host_(host)
{
}

std::shared_ptr<PaidStepChoosing> PaidStepChoosing::shared()
{
    // Shares ownership with the controller but points at this part, which is a member of it. Weak
    // pointers made from this expire together with the controller. It can be used only once a
    // shared pointer owns the controller, so not during construction.
    return std::shared_ptr<PaidStepChoosing>(host_.stepController().sharedController(), this);
}

void PaidStepChoosing::load()
{
    const std::weak_ptr<PaidStepChoosing> weak = shared();
    // The outer lambda borrows weak because it is called only inside load. The handler it installs
    // lives on in the button and so copies the pointer.
    auto on = [&weak](const std::shared_ptr<ui::Button>& button, void (PaidStepChoosing::*act)()) {
        button->addTarget(ui::TouchUpInside, [weak, act](ui::Control&) {
            if (auto part = weak.lock())
                ((*part).*act)();
        });
    };
    auto& layout = *host_.stepLayout();
    for (const auto& button : layout.priceBtns) {
        // The button owns this handler, so a strong pointer to itself in it would keep the button
        // alive forever.
        std::weak_ptr<ui::Button> tapped = button;
        button->addTarget(ui::TouchUpInside, [weak, tapped](ui::Control&) {
            auto part = weak.lock();
            auto preset = tapped.lock();
            if (part && preset)
                part->priceBtnClick(preset);
        });
    }
    // Unlimited is the starting choice. It is set before paintCount, which takes its colours from
    // this state.
    layout.wuxianBtn->setSelected(true);
    paintCount();
    on(layout.wuxianBtn, &PaidStepChoosing::wuxianBtnClick);
    on(layout.substackBtn, &PaidStepChoosing::substackBtnClick);
    on(layout.addBtn, &PaidStepChoosing::addBtnClick);
    on(layout.cleanBtn, &PaidStepChoosing::cleanBtnClick);
    on(layout.pindaoDesBtn, &PaidStepChoosing::pindaoDesClick);
    paintOwnPrice(false);
    layout.summaryTextView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(shared()));

    configurePresets();

    layout.summaryTextView->setText(paidSummaryPreset(host_.stepPost().content));
    // Nothing is being typed yet, so the length of the preset summary alone decides whether the
    // clean button shows.
    updateCleanButton(layout.summaryTextView->text(), false);
}

void PaidStepChoosing::configurePresets()
{
    auto& layout = *host_.stepLayout();
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    const auto& post = host_.stepPost();
    // A channel selling for points offers whole numbers with the community's currency name and a
    // number pad; the money branch below uses yuan and a decimal pad. With neither flag set the
    // presets stay as the layout made them.
    if (post.buyGiftPostChannel) {
        layout.descLabel->setText(localized("设置阅读所需") + currency + localized("数"));
        layout.desc2Label->setText(localized("1~1000000的整数"));
        layout.priceFieldFree->keyboardType = ui::KeyboardType::NumberPad;
        // The values are read by button index, so the layout must not hold more price buttons than
        // there are entries here and in presetPrices_.
        const char* values[] = {"10", "50", "100", "500", "1000"};
        for (size_t i = 0; i < layout.priceBtns.size(); ++i) {
            // Kept with the unit, in the same form as the own price field, so that one check can
            // read both.
            presetPrices_[i] = std::string(values[i]) + currency;
            layout.priceBtns[i]->setTitle(presetPrices_[i]);
        }
    } else if (post.buyMoneyPostChannel) {
        layout.descLabel->setText(localized("设置阅读所需金额数"));
        layout.desc2Label->setText(localized("1~10000的整数"));
        layout.priceFieldFree->keyboardType = ui::KeyboardType::DecimalPad;
        const char* values[] = {"1", "5", "10", "50", "100"};
        for (size_t i = 0; i < layout.priceBtns.size(); ++i) {
            presetPrices_[i] = std::string(values[i]) + paid_price::moneyUnit();
            layout.priceBtns[i]->setTitle(presetPrices_[i]);
        }
    }
    layout.setNeedsLayout();
}

// ---- Price ----

void PaidStepChoosing::selectPreset(const std::shared_ptr<ui::Button>& button, bool selected)
{
    // Null is normal here: no preset has been chosen yet, or the last one is gone.
    if (!button)
        return;
    button->setSelected(selected);
    button->setBackgroundColor(selected ? kPaidBlue : kPaidWhite);
}

void PaidStepChoosing::paintOwnPrice(bool chosen)
{
    auto& field = *host_.stepLayout()->priceFieldFree;
    field.setBackgroundColor(chosen ? kPaidBlue : kPaidWhite);
    field.textColor = chosen ? kPaidWhite : kPaidBlue;
    field.setNeedsDisplay();
}

void PaidStepChoosing::priceBtnClick(const std::shared_ptr<ui::Button>& button)
{
    auto& field = *host_.stepLayout()->priceFieldFree;
    // While an own price is being typed, a tap on a preset only closes the keyboard. The typed
    // price is kept, and a second tap is needed to choose the preset.
    if (field.isEditing() && !field.text().empty()) {
        host_.stepEndEditing();
        return;
    }
    host_.stepEndEditing();
    // The old preset is switched off before the new one goes on. In the other order, tapping the
    // preset already chosen would leave it unselected.
    selectPreset(preBtn_.lock(), false);
    paintOwnPrice(false);
    selectPreset(button, true);
    preBtn_ = button;
}

void PaidStepChoosing::chooseDefaultPreset()
{
    // Index 2 is the third preset, 100 points or 10 yuan, so the layout needs at least three price
    // buttons. Going through priceBtnClick keeps its rule that a price being typed is not
    // replaced.
    priceBtnClick(host_.stepLayout()->priceBtns[2]);
}

void PaidStepChoosing::setupKeyBoard()
{
    auto& layout = *host_.stepLayout();
    updateCleanButton(layout.summaryTextView->text(), false);
    auto& field = *layout.priceFieldFree;
    const paid_price::Kind kind = host_.stepKind();
    // Any text in the own field takes the choice from the preset. Deselecting the preset is what
    // makes chosenPriceText turn to the field.
    if (!field.text().empty()) {
        selectPreset(preBtn_.lock(), false);
        paintOwnPrice(true);
        field.setText(paid_price::refresh(field.text(), kind, CommunityCurrency::getCurrencyInfo()));
    }
    // A price of zero is painted as not chosen, yet the preset stays off, so isInputOK still reads
    // the zero and refuses it. An empty field is painted the same way and leaves the preset in
    // place.
    if (!positivePrice(paid_price::number(field.text(), kind, CommunityCurrency::getCurrencyInfo())))
        paintOwnPrice(false);
}

std::string PaidStepChoosing::chosenPriceText() const
{
    const auto* layout = host_.stepLayout();
    const auto chosen = preBtn_.lock();
    // Both tests are needed: setupKeyBoard deselects the preset without clearing preBtn_, so the
    // pointer alone does not prove a choice.
    if (chosen && chosen->isSelected() && layout)
        for (size_t i = 0; i < layout->priceBtns.size(); ++i)
            if (layout->priceBtns[i] == chosen)
                return presetPrices_[i];
    return layout ? layout->priceFieldFree->text() : std::string();
}

bool PaidStepChoosing::isInputOK()
{
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    const paid_price::Kind kind = host_.stepKind();
    if (paid_price::isInputOK(chosenPriceText(), kind, currency))
        return true;
    // The red border stays until keyboardWillHide paints it blue again.
    host_.stepLayout()->priceFieldFree->setBorderColor(kPaidRed);
    const auto screen = host_.stepController().sharedController();
    if (kind == paid_price::Kind::Money) {
        Praise::hudShowTextOnly(localized("金额区间0.01元~10000元"), screen);
    } else {
        Praise::hudShowTextOnly(localizedFilled("区间为正整数1~1000000%@", {currency}), screen);
    }
    return false;
}

// ---- Count ----

void PaidStepChoosing::paintCount()
{
    auto& layout = *host_.stepLayout();
    // The unlimited button's selected state is the only source; the button and the count field are
    // painted as opposites from it.
    const bool unlimited = layout.wuxianBtn->isSelected();
    layout.wuxianBtn->setBackgroundColor(unlimited ? kPaidBlue : kPaidCountGrey);
    layout.inputNumTextField->setBackgroundColor(unlimited ? kPaidWhite : kPaidBlue);
    layout.inputNumTextField->textColor = unlimited ? kPaidGrey : kPaidWhite;
    layout.inputNumTextField->setNeedsDisplay();
}

void PaidStepChoosing::wuxianBtnClick()
{
    auto& layout = *host_.stepLayout();
    layout.wuxianBtn->setSelected(!layout.wuxianBtn->isSelected());
    paintCount();
    // The count field turns white with grey text whichever way the toggle goes.
    layout.inputNumTextField->setBackgroundColor(kPaidWhite);
    layout.inputNumTextField->textColor = kPaidGrey;
}

void PaidStepChoosing::substackBtnClick()
{
    auto& layout = *host_.stepLayout();
    const long long now = countValue(layout.inputNumTextField->text());
    // Stops at 0: "1" gives 0, and so do "0", "-5" and a text without a number.
    layout.inputNumTextField->setText(std::to_string(std::max(0LL, now > 0 ? now - 1 : 0)));
    // Using the stepper means a limited count, so unlimited goes off; otherwise count() would
    // ignore the new number.
    layout.wuxianBtn->setSelected(false);
    paintCount();
}

void PaidStepChoosing::addBtnClick()
{
    auto& layout = *host_.stepLayout();
    const long long now = countValue(layout.inputNumTextField->text());
    // A negative number counts as 0, so "-5" goes to 1. At the largest value the number stays,
    // since adding one would overflow.
    const long long next = now < std::numeric_limits<long long>::max() ? std::max(0LL, now) + 1 : now;
    layout.inputNumTextField->setText(std::to_string(next));
    layout.wuxianBtn->setSelected(false);
    paintCount();
}

long long PaidStepChoosing::count() const
{
    const auto* layout = host_.stepLayout();
    // -1 stands for unlimited and is also the answer before the layout exists. An empty field
    // reads as 0, not as unlimited.
    if (!layout || layout->wuxianBtn->isSelected())
        return -1;
    return countValue(layout->inputNumTextField->text());
}

// ---- Summary and the channel's rules ----

std::string PaidStepChoosing::summaryText() const
{
    const auto* layout = host_.stepLayout();
    return layout ? layout->summaryTextView->text() : std::string();
}

void PaidStepChoosing::updateCleanButton(const std::string& summary, bool typing)
{
    // Any inserted text shows the button at once. Otherwise it takes a summary of at least two
    // UTF-16 units, which a single emoji can already fill.
    host_.stepLayout()->cleanBtn->setHidden(!typing && base::utf16Length(summary) < 2);
}

bool PaidStepChoosing::shouldChangeTextInRange(
    ui::TextView& textView, base::Utf16Range, const std::string& replacement)
{
    // textView still holds the text before the change, as the change waits for this answer. An
    // empty replacement is a deletion and is judged by that older length.
    updateCleanButton(textView.text(), !replacement.empty());
    return true;
}

void PaidStepChoosing::scrollViewWillBeginDragging(ui::ScrollView&)
{
    host_.stepEndEditing();
}

void PaidStepChoosing::cleanBtnClick()
{
    auto& layout = *host_.stepLayout();
    layout.summaryTextView->setText("");
    layout.cleanBtn->setHidden(true);
}

void PaidStepChoosing::pindaoDesClick()
{
    ScreenRouter::shared().open("HNPLoadInterViewController", {{"kind_id", host_.stepPost().kindId}},
        host_.stepController().sharedController());
}

// ---- The keyboard ----

bool PaidStepChoosing::isEditing() const
{
    const auto* layout = host_.stepLayout();
    // Answers false before the layout is loaded, so a caller need not check for it.
    return layout
        && (layout->priceFieldFree->isEditing() || layout->inputNumTextField->isEditing()
            || layout->summaryTextView->isFirstResponder());
}

bool PaidStepChoosing::keyboardWillShow()
{
    auto& layout = *host_.stepLayout();
    if (layout.priceFieldFree->isEditing()) {
        // The member edits the bare number: "5.50元" opens as "5.50", and setupKeyBoard puts the
        // unit back afterwards.
        layout.priceFieldFree->setText(paid_price::withoutUnitForEditing(
            layout.priceFieldFree->text(), CommunityCurrency::getCurrencyInfo()));
    } else if (layout.inputNumTextField->isEditing()) {
        // Entering the count field already means a limited count, before any digit is typed.
        layout.wuxianBtn->setSelected(false);
        paintCount();
    } else if (layout.summaryTextView->isFirstResponder()) {
        // The focus can come straight from the price field without the keyboard hiding in between,
        // so the price is refreshed here as well. True tells the step to lift the page.
        setupKeyBoard();
        return true;
    }
    return false;
}

void PaidStepChoosing::keyboardWillHide()
{
    auto& layout = *host_.stepLayout();
    // An emptied count shows as "0", the same value that count() reads from an empty field.
    if (layout.inputNumTextField->text().empty())
        layout.inputNumTextField->setText("0");
    // Puts the unit back on an own price and decides between it and the preset, now that typing is
    // over.
    setupKeyBoard();
    // Also clears the red border that a refused price left behind.
    layout.priceFieldFree->setBorderColor(kPaidBlue);
    layout.summaryTextView->setBorderColor(kPaidSummaryBorder);
}
