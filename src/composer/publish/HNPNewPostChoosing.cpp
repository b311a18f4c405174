#include "composer/publish/HNPNewPostViewController.h"

#include "composer/publish/PaidStepStyle.h"

#include "composer/composers/NewPostViewController.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PublishReply.h"
#include "composer/replybox/ReplyBarTools.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/app/CommunityCurrency.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <charconv>
#include <limits>

// The paid step's price, count and summary.

namespace {

// The whole number a count text starts with, as the platform's integer reading takes it: leading
// blanks, a sign and digits; anything else reads 0. Kept within 64 bits.
long long countValue(std::string_view text)
{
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
    for (char c : number) {
        if (c >= '1' && c <= '9')
            return true;
        if (c != '0' && c != '.')
            return false;
    }
    return false;
}

} // namespace

using namespace paid_step_style;

void HNPNewPostViewController::selectPreset(const std::shared_ptr<ui::Button>& button, bool selected)
{
    if (!button)
        return;
    button->setSelected(selected);
    button->setBackgroundColor(selected ? kPaidBlue : kPaidWhite);
}

void HNPNewPostViewController::paintOwnPrice(bool chosen)
{
    auto& field = *layout_->priceFieldFree;
    field.setBackgroundColor(chosen ? kPaidBlue : kPaidWhite);
    field.textColor = chosen ? kPaidWhite : kPaidBlue;
    field.setNeedsDisplay();
}

void HNPNewPostViewController::paintCount()
{
    auto& layout = *layout_;
    const bool unlimited = layout.wuxianBtn->isSelected();
    layout.wuxianBtn->setBackgroundColor(unlimited ? kPaidBlue : kPaidCountGrey);
    layout.inputNumTextField->setBackgroundColor(unlimited ? kPaidWhite : kPaidBlue);
    layout.inputNumTextField->textColor = unlimited ? kPaidGrey : kPaidWhite;
    layout.inputNumTextField->setNeedsDisplay();
}

void HNPNewPostViewController::priceBtnClick(const std::shared_ptr<ui::Button>& button)
{
    auto& field = *layout_->priceFieldFree;
    if (field.isEditing() && !field.text().empty()) {
        view()->endEditing(true);
        return;
    }
    view()->endEditing(true);
    selectPreset(preBtn_.lock(), false);
    paintOwnPrice(false);
    selectPreset(button, true);
    preBtn_ = button;
}

void HNPNewPostViewController::setupKeyBoard()
{
    auto& layout = *layout_;
    updateCleanButton(layout.summaryTextView->text(), false);
    auto& field = *layout.priceFieldFree;
    if (!field.text().empty()) {
        selectPreset(preBtn_.lock(), false);
        paintOwnPrice(true);
        field.setText(paid_price::refresh(field.text(), kind(), CommunityCurrency::getCurrencyInfo()));
    }
    if (!positivePrice(paid_price::number(field.text(), kind(), CommunityCurrency::getCurrencyInfo())))
        paintOwnPrice(false);
}

std::string HNPNewPostViewController::chosenPriceText() const
{
    const auto chosen = preBtn_.lock();
    if (chosen && chosen->isSelected() && layout_)
        for (size_t i = 0; i < layout_->priceBtns.size(); ++i)
            if (layout_->priceBtns[i] == chosen)
                return presetPrices_[i];
    return layout_ ? layout_->priceFieldFree->text() : std::string();
}

void HNPNewPostViewController::wuxianBtnClick()
{
    layout_->wuxianBtn->setSelected(!layout_->wuxianBtn->isSelected());
    paintCount();
    // The count field turns white with grey text whichever way the toggle goes.
    layout_->inputNumTextField->setBackgroundColor(kPaidWhite);
    layout_->inputNumTextField->textColor = kPaidGrey;
}

void HNPNewPostViewController::substackBtnClick()
{
    const long long now = countValue(layout_->inputNumTextField->text());
    layout_->inputNumTextField->setText(std::to_string(std::max(0LL, now > 0 ? now - 1 : 0)));
    layout_->wuxianBtn->setSelected(false);
    paintCount();
}

void HNPNewPostViewController::addBtnClick()
{
    const long long now = countValue(layout_->inputNumTextField->text());
    const long long next = now < std::numeric_limits<long long>::max() ? std::max(0LL, now) + 1 : now;
    layout_->inputNumTextField->setText(std::to_string(next));
    layout_->wuxianBtn->setSelected(false);
    paintCount();
}

long long HNPNewPostViewController::count() const
{
    if (!layout_ || layout_->wuxianBtn->isSelected())
        return -1;
    return countValue(layout_->inputNumTextField->text());
}

std::string HNPNewPostViewController::summaryText() const
{
    return layout_ ? layout_->summaryTextView->text() : std::string();
}

void HNPNewPostViewController::updateCleanButton(const std::string& summary, bool typing)
{
    layout_->cleanBtn->setHidden(!typing && base::utf16Length(summary) < 2);
}

bool HNPNewPostViewController::shouldChangeTextInRange(
    ui::TextView& textView, base::Utf16Range, const std::string& replacement)
{
    updateCleanButton(textView.text(), !replacement.empty());
    return true;
}

void HNPNewPostViewController::cleanBtnClick()
{
    layout_->summaryTextView->setText("");
    layout_->cleanBtn->setHidden(true);
}

void HNPNewPostViewController::pindaoDesClick()
{
    ScreenRouter::shared().open("HNPLoadInterViewController", {{"kind_id", kindId_}}, sharedController());
}
