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

// The screen's host: loading and appearing, and the keyboard. Its parts live beside it: choosing the
// price and count (HNPNewPostChoosing.cpp), the preview pictures (HNPNewPostPreviews.cpp) and the
// send (HNPNewPostSending.cpp).

using namespace paid_step_style;

// ---- Loading ----

std::shared_ptr<HNPNewPostViewController> HNPNewPostViewController::self()
{
    return sharedAs<HNPNewPostViewController>();
}

HNPNewPostViewController::HNPNewPostViewController(PaidStepPost post)
    : attachmentCount_(post.attachmentCount)
    , titleStr_(std::move(post.title))
    , kindId_(std::move(post.kindId))
    , content_(std::move(post.content))
    , gpsLng_(std::move(post.longitude))
    , gpsLat_(std::move(post.latitude))
    , addr_(std::move(post.place))
    , channelName_(std::move(post.channelName))
    , buyMoneyPostChannel_(post.buyMoneyPostChannel)
    , buyGiftPostChannel_(post.buyGiftPostChannel)
    , editingsubject_(post.edit.has_value())
    , joined_(std::move(post.joined))
    , opener_(post.fromNewTopic ? Opener::NewTopic : Opener::LongPost)
{
    if (post.edit) {
        controller_ = post.edit->composer;
        editedPostId_ = std::move(post.edit->postId);
        editedAuthorId_ = std::move(post.edit->authorId);
    }
    for (size_t i = 0; i < post.previews.size() && i < showImages_.size(); ++i)
        showImages_[i] = std::move(post.previews[i]);
}

paid_price::Kind HNPNewPostViewController::kind() const
{
    return buyMoneyPostChannel_ ? paid_price::Kind::Money : paid_price::Kind::Points;
}

void HNPNewPostViewController::viewDidLoad()
{
    layout_ = HNPNewPostLayout::load();
    layout_->setFrame(view()->bounds());
    layout_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->setBackgroundColor(kPaidWhite);
    view()->addSubview(layout_);

    if (buyGiftPostChannel_ == buyMoneyPostChannel_) {
        Praise::hudShowExpOnly(localized("发帖状态异常"), view());
        const std::weak_ptr<HNPNewPostViewController> weak = self();
        base::after(kBadStatePopDelay, [weak] {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (auto navigation = screen->navigationController())
                if (navigation->topViewController() == screen)
                    navigation->popViewController(true);
        });
    }
    setup();
}

void HNPNewPostViewController::setup()
{
    const std::weak_ptr<HNPNewPostViewController> weak = self();
    auto& layout = *layout_;
    for (const auto& button : layout.priceBtns) {
        button->setCornerRadius(3);
        button->setBorderWidth(1);
        button->setBorderColor(kPaidBlue);
        button->setTitleColor(kPaidBlue);
        button->setTitleColor(kPaidWhite, ui::StateSelected);
        button->setBackgroundColor(kPaidWhite);
        std::weak_ptr<ui::Button> tapped = button;
        button->addTarget(ui::TouchUpInside, [weak, tapped](ui::Control&) {
            auto screen = weak.lock();
            auto preset = tapped.lock();
            if (screen && preset)
                screen->priceBtnClick(preset);
        });
    }
    layout.wuxianBtn->setCornerRadius(3);
    layout.wuxianBtn->setTitleColor(kPaidGrey);
    layout.wuxianBtn->setTitleColor(kPaidWhite, ui::StateSelected);
    layout.wuxianBtn->setSelected(true);
    paintCount();
    layout.wuxianBtn->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->wuxianBtnClick();
    });
    for (const auto& button : {layout.addBtn, layout.substackBtn}) {
        button->setCornerRadius(3);
        button->setBorderWidth(0.5);
        button->setBorderColor(kPaidStepperBorder);
    }
    layout.substackBtn->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->substackBtnClick();
    });
    layout.addBtn->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->addBtnClick();
    });
    layout.cleanBtn->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->cleanBtnClick();
    });
    layout.pindaoDesBtn->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->pindaoDesClick();
    });
    layout.inputNumTextField->keyboardType = ui::KeyboardType::NumberPad;
    layout.inputNumTextField->setCornerRadius(3);
    layout.priceFieldFree->placeholderColor = kPaidBlue;
    layout.priceFieldFree->setCornerRadius(3);
    layout.priceFieldFree->setBorderWidth(1);
    layout.priceFieldFree->setBorderColor(kPaidBlue);
    paintOwnPrice(false);
    layout.summaryTextView->setBorderWidth(1);
    layout.summaryTextView->setBorderColor(kPaidSummaryBorder);
    layout.summaryTextView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));

    configurePresets();

    layout.summaryTextView->setText(paidSummaryPreset(content_));
    updateCleanButton(layout.summaryTextView->text(), false);

    setUpTitle();
    setUpPreviews();

    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
        if (auto screen = weak.lock())
            screen->keyboardWasShown(n);
    }));
    observers_.push_back(center.addObserver(ui::Keyboard::kWillHide, [weak](const base::Notification&) {
        if (auto screen = weak.lock())
            screen->keyboardWillBeHidden();
    }));
}

void HNPNewPostViewController::configurePresets()
{
    auto& layout = *layout_;
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    if (buyGiftPostChannel_) {
        layout.descLabel->setText(localized("设置阅读所需") + currency + localized("数"));
        layout.desc2Label->setText(localized("1~1000000的整数"));
        layout.priceFieldFree->keyboardType = ui::KeyboardType::NumberPad;
        const char* values[] = {"10", "50", "100", "500", "1000"};
        for (size_t i = 0; i < layout.priceBtns.size(); ++i) {
            presetPrices_[i] = std::string(values[i]) + currency;
            layout.priceBtns[i]->setTitle(presetPrices_[i]);
        }
    } else if (buyMoneyPostChannel_) {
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

void HNPNewPostViewController::setUpTitle()
{
    const bool wide = ui::Screen::main().size().width > 400;
    if (!channelName_.empty()) {
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
        label->setText(channelName_);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::systemFont(wide ? 18 : 17));
        label->setTextColor(ui::Color::white(0.196));
        navigationItem().setTitleView(label);
    }
    sendButton_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 44});
    sendButton_->setTitle(localized(editingsubject_ ? "更新" : "发表"));
    sendButton_->setTitleColor(kPaidInk);
    sendButton_->setTitleColor(ui::Color::rgb(180, 180, 180), ui::StateDisabled);
    sendButton_->titleLabel()->setFont(gfx::Font::systemFont(wide ? 15 : 14));
    // Wider than its design's 50 points for a longer word.
    sendButton_->setFrame({0, 0, LabelSize::buttonWidth(*sendButton_, 50, 4), 44});
    sendButton_->accessibilityIdentifier = "paid-send";
    const std::weak_ptr<HNPNewPostViewController> weak = self();
    sendButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->sendPost();
    });
    sendItem_ = std::make_shared<ui::BarButtonItem>(sendButton_);
    navigationItem().setRightBarButtonItem(sendItem_);
}

void HNPNewPostViewController::setUpPreviews()
{
    waitView_ = KRWaitUploadImageView::make({0, 40, ui::Screen::main().bounds().width(), 60});
    waitView_->delegate = std::static_pointer_cast<KRWaitUploadImageViewDelegate>(self());
    waitView_->imageCount = static_cast<int>(kPreviewCapacity);
    waitView_->waitCircleView = false;
    layout_->pictureView->addSubview(waitView_);
    for (const auto& given : showImages_) {
        if (!given)
            continue;
        // A record of its own: the strip uploads it anew and it gets its own picture id.
        auto preview = std::make_shared<WaitUploadImage>();
        preview->smallImage = given->smallImage;
        preview->fullImage = given->fullImage;
        waitView_->addImageOnView(preview);
    }
}

void HNPNewPostViewController::viewWillLayoutSubviews()
{
    if (waitView_) {
        ui::Rect frame = waitView_->frame();
        frame.size.width = view()->bounds().width();
        frame.size.height = std::max(60.0, waitView_->contentSize().height);
        waitView_->setFrame(frame);
    }
    if (layout_)
        layout_->setNeedsLayout();
}

void HNPNewPostViewController::viewWillAppear(bool)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    priceBtnClick(layout_->priceBtns[2]);
}

void HNPNewPostViewController::viewDidAppear(bool)
{
    auto& scroll = *layout_->scrollView;
    scroll.setContentSize({view()->bounds().width(), HNPNewPostLayout::kPageHeight});
    scroll.setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    scroll.showsVerticalScrollIndicator = false;
    scroll.showsHorizontalScrollIndicator = false;
}

// ---- Keyboard ----

void HNPNewPostViewController::keyboardWasShown(const base::Notification& notification)
{
    auto& layout = *layout_;
    if (layout.priceFieldFree->isEditing()) {
        layout.priceFieldFree->setText(paid_price::withoutUnitForEditing(
            layout.priceFieldFree->text(), CommunityCurrency::getCurrencyInfo()));
    } else if (layout.inputNumTextField->isEditing()) {
        layout.wuxianBtn->setSelected(false);
        paintCount();
    } else if (layout.summaryTextView->isFirstResponder()) {
        setupKeyBoard();
        const double top
            = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey).y();
        if (top > 0 && top < kKeyboardLine)
            moveView(top - kKeyboardLine);
    }
}

void HNPNewPostViewController::keyboardWillBeHidden()
{
    auto& layout = *layout_;
    if (layout.inputNumTextField->text().empty())
        layout.inputNumTextField->setText("0");
    setupKeyBoard();
    moveView(0);
    layout.priceFieldFree->setBorderColor(kPaidBlue);
    layout.summaryTextView->setBorderColor(kPaidSummaryBorder);
}

void HNPNewPostViewController::moveView(double y)
{
    auto page = view();
    if (page->frame().y() == y)
        return;
    ui::View::animate(0.3, [page, y] {
        ui::Rect frame = page->frame();
        frame.origin.y = y;
        page->setFrame(frame);
    });
}

void HNPNewPostViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    view()->endEditing(true);
}

void HNPNewPostViewController::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
}
