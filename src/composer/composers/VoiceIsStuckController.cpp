/*
 * Runs a composer of two pages side by side in a paging scroll view, recording first and
 * publishing second. The constructor fixes the channel, its id and the two paid flags; viewDidLoad
 * then builds the pages and the pager, and viewDidLayoutSubviews fits them to the view's bounds.
 * Scrolling by hand is switched off, so a drag does not change the page. The publishing page finds
 * this controller through its superviews and takes from it the channel id, a screen to present
 * pickers on and a scope for its request.
 */
#include "composer/composers/VoiceIsStuckController.h"

#include "composer/composers/VoicePostingView.h"

#include "audio/public/RecordingView.h"
#include "models/channels/Pindao.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"

#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

#include <algorithm>

namespace {

constexpr int kLeaveAlertTag = 100010;
// The pager's gap under the navigation bar.
constexpr double kPagerTop = 5;

} // namespace

// The header declares selectedPindao_ before kindId_, so the channel has already been moved in
// when kindId_ reads it. With an empty params.kindId and a channel whose pindaoId is "12", kindId_
// becomes "12"; with neither, it stays empty.
VoiceIsStuckController::VoiceIsStuckController(composer::VoicePostParams params)
    : selectedPindao_(std::move(params.channel))
    , kindId_(!params.kindId.empty() ? std::move(params.kindId)
                                     : (selectedPindao_ ? selectedPindao_->pindaoId : std::string()))
    , buyGiftPostChannel_(params.buyGiftPostChannel)
    , buyMoneyPostChannel_(params.buyMoneyPostChannel)
{
}

void VoiceIsStuckController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    setTitle(localized("发帖"));
    FirstScreen::showTitle(*this);

    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<VoiceIsStuckController&>(screen).back(); });

    const ui::Rect b = view()->bounds();
    const ui::Rect page{0, 0, b.width(), std::max(0.0, b.height() - kPagerTop)};
    // The order of these two pushes is the page order: layout places page i at i times the width.
    if (chailViewArray_.empty()) {
        chailViewArray_.push_back(RecordingView::viewFromXib(page));
        chailViewArray_.push_back(VoicePostingView::viewFromXib(page));
    }
    scrollerView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kPagerTop, page.width(), page.height()});
    scrollerView_->setBackgroundColor(ui::Color::white(1));
    scrollerView_->pagingEnabled = true;
    scrollerView_->bounces = false;
    scrollerView_->showsHorizontalScrollIndicator = false;
    scrollerView_->setScrollEnabled(scrollViewCanScroll);
    scrollerView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
        sharedAs<VoiceIsStuckController>()));
    view()->addSubview(scrollerView_);
    for (const auto& step : chailViewArray_)
        scrollerView_->addSubview(step);
    viewDidLayoutSubviews();
}

void VoiceIsStuckController::viewDidLayoutSubviews()
{
    KRViewController::viewDidLayoutSubviews();
    if (!scrollerView_)
        return;
    const ui::Rect b = view()->bounds();
    const double width = b.width(), height = std::max(0.0, b.height() - kPagerTop);
    scrollerView_->setFrame({0, kPagerTop, width, height});
    // Two pages on a view 375 wide give a content width of 750; the zero height leaves nothing to
    // scroll vertically.
    scrollerView_->setContentSize({width * static_cast<double>(chailViewArray_.size()), 0});
    for (size_t i = 0; i < chailViewArray_.size(); ++i) {
        ui::Rect frame = chailViewArray_[i]->frame();
        // The publishing step may ride up over the keyboard: its height and place in the row follow.
        chailViewArray_[i]->setFrame({static_cast<double>(i) * width, frame.y(), width, height});
    }
}

void VoiceIsStuckController::back()
{
    auto self = sharedAs<VoiceIsStuckController>();
    auto alert = ui::AlertView::make(localized("提示"), localized("返回，即视为放弃上传音频？"),
        std::weak_ptr<ui::AlertViewDelegate>(std::static_pointer_cast<ui::AlertViewDelegate>(self)),
        localized("取消"), {localized("确定")});
    alert->setTag(kLeaveAlertTag);
    alert->show();
}

void VoiceIsStuckController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Button 0 is the cancel title, so only the confirming button gets past this line.
    if (alert.tag() != kLeaveAlertTag || buttonIndex == 0)
        return;
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}
