#include "composer/publish/HNPNewPostViewController.h"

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

namespace {

const ui::Color kPaidBlue = ui::Color::rgb(30, 190, 240);
const ui::Color kPaidGrey = ui::Color::rgb(120, 120, 120);
const ui::Color kPaidWhite = ui::Color::white(1);
const ui::Color kPaidCountGrey = ui::Color::rgb(239, 239, 239);
const ui::Color kPaidStepperBorder = ui::Color::rgb(213, 213, 213);
const ui::Color kPaidSummaryBorder = ui::Color::rgb(220, 220, 220);
const ui::Color kPaidRed = ui::Color::rgb(255, 0, 0);
const ui::Color kPaidInk = ui::Color::rgb(50, 50, 50);

constexpr double kPaidMargin = 15;
constexpr double kPaidRowHeight = 32;
constexpr double kPaidPresetGap = 8;
constexpr const char* kEditAction = "lbbs/edit_post_plus";

std::shared_ptr<ui::Label> captionLabel(const std::string& text)
{
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(kPaidInk);
    return label;
}

std::shared_ptr<ui::Button> plainButton(const std::string& title, const std::string& identifier)
{
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(title);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->accessibilityIdentifier = identifier;
    return button;
}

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

// ---- Layout ----

HNPNewPostLayout::HNPNewPostLayout()
{
    setBackgroundColor(kPaidWhite);
    scrollView = std::make_shared<ui::ScrollView>();
    scrollView->accessibilityIdentifier = "paid-step-page";
    addSubview(scrollView);

    descLabel = captionLabel("");
    scrollView->addSubview(descLabel);
    for (size_t i = 0; i < priceBtns.size(); ++i) {
        priceBtns[i] = plainButton("", "paid-price-" + std::to_string(i + 1));
        scrollView->addSubview(priceBtns[i]);
    }
    priceFieldFree = std::make_shared<ui::TextField>();
    priceFieldFree->setPlaceholder(localized("自定义价格"));
    priceFieldFree->setFont(gfx::Font::systemFont(14));
    priceFieldFree->textAlignment = gfx::TextAlignment::Center;
    priceFieldFree->accessibilityIdentifier = "paid-own-price";
    scrollView->addSubview(priceFieldFree);
    desc2Label = captionLabel("");
    desc2Label->setFont(gfx::Font::systemFont(12));
    desc2Label->setTextColor(kPaidGrey);
    scrollView->addSubview(desc2Label);

    countLabel_ = captionLabel(localized("出售份数"));
    scrollView->addSubview(countLabel_);
    wuxianBtn = plainButton(localized("不限"), "paid-unlimited");
    substackBtn = plainButton("-", "paid-count-minus");
    addBtn = plainButton("+", "paid-count-plus");
    for (const auto& button : {substackBtn, addBtn}) {
        button->setTitleColor(kPaidGrey);
        button->titleLabel()->setFont(gfx::Font::systemFont(20));
    }
    inputNumTextField = std::make_shared<ui::TextField>();
    inputNumTextField->setText("0");
    inputNumTextField->setFont(gfx::Font::systemFont(14));
    inputNumTextField->textAlignment = gfx::TextAlignment::Center;
    inputNumTextField->accessibilityIdentifier = "paid-count";
    for (const auto& view :
        std::initializer_list<std::shared_ptr<ui::View>>{wuxianBtn, substackBtn, inputNumTextField, addBtn})
        scrollView->addSubview(view);

    summaryLabel_ = captionLabel(localized("免费摘要"));
    scrollView->addSubview(summaryLabel_);
    cleanBtn = plainButton(localized("清空"), "paid-summary-clear");
    cleanBtn->setTitleColor(kPaidBlue);
    scrollView->addSubview(cleanBtn);
    summaryTextView = std::make_shared<ui::TextView>();
    summaryTextView->setFont(gfx::Font::systemFont(14));
    summaryTextView->accessibilityIdentifier = "paid-summary";
    scrollView->addSubview(summaryTextView);

    pictureView = std::make_shared<ui::View>();
    pictureLabel_ = captionLabel(localized("预览图片(最多3张)"));
    pictureView->addSubview(pictureLabel_);
    scrollView->addSubview(pictureView);

    pindaoDesBtn = plainButton(localized("查看频道规则"), "paid-channel-rules");
    pindaoDesBtn->setTitleColor(kPaidBlue);
    scrollView->addSubview(pindaoDesBtn);
}

void HNPNewPostLayout::registerView()
{
    ui::Factories::shared().registerView(kIdentifier, [] { return std::make_shared<HNPNewPostLayout>(); });
}

std::shared_ptr<HNPNewPostLayout> HNPNewPostLayout::load()
{
    auto layout
        = std::dynamic_pointer_cast<HNPNewPostLayout>(ui::Factories::shared().instantiateView(kIdentifier));
    return layout ? layout : std::make_shared<HNPNewPostLayout>();
}

void HNPNewPostLayout::layoutSubviews()
{
    const double width = bounds().width();
    scrollView->setFrame(bounds());
    const double inner = std::max(0.0, width - 2 * kPaidMargin);
    double y = 12;
    descLabel->setFrame({kPaidMargin, y, inner, 20});
    y += 28;
    const double presetWidth = std::max(0.0, (inner - kPaidPresetGap * 4) / 5);
    for (size_t i = 0; i < priceBtns.size(); ++i)
        priceBtns[i]->setFrame({kPaidMargin + static_cast<double>(i) * (presetWidth + kPaidPresetGap), y,
            presetWidth, kPaidRowHeight});
    y += kPaidRowHeight + 12;
    priceFieldFree->setFrame({kPaidMargin, y, 2 * presetWidth + kPaidPresetGap, kPaidRowHeight});
    const ui::Size range = desc2Label->sizeThatFits({inner, kPaidRowHeight});
    desc2Label->setFrame({priceFieldFree->frame().maxX() + 12, y, range.width, kPaidRowHeight});
    y += kPaidRowHeight + 20;

    countLabel_->setFrame({kPaidMargin, y, inner, 20});
    y += 28;
    wuxianBtn->setFrame({kPaidMargin, y, 70, kPaidRowHeight});
    substackBtn->setFrame({wuxianBtn->frame().maxX() + 20, y, kPaidRowHeight, kPaidRowHeight});
    inputNumTextField->setFrame({substackBtn->frame().maxX() + 6, y, 80, kPaidRowHeight});
    addBtn->setFrame({inputNumTextField->frame().maxX() + 6, y, kPaidRowHeight, kPaidRowHeight});
    y += kPaidRowHeight + 20;

    summaryLabel_->setFrame({kPaidMargin, y, inner - 60, 20});
    cleanBtn->setFrame({width - kPaidMargin - 50, y - 4, 50, 28});
    y += 28;
    summaryTextView->setFrame({kPaidMargin, y, inner, 96});
    y += 96 + 16;

    pictureLabel_->setFrame({kPaidMargin, 10, inner, 20});
    double pictureHeight = 110;
    for (const auto& sub : pictureView->subviews())
        if (sub != pictureLabel_)
            pictureHeight = std::max(pictureHeight, sub->frame().maxY() + 6);
    pictureView->setFrame({0, y, width, pictureHeight});
    y += pictureHeight + 8;
    pindaoDesBtn->setFrame({kPaidMargin, y, 110, 28});
}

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

// ---- Choosing ----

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

// ---- Preview pictures ----

void HNPNewPostViewController::waitUploadImageviewDidClickedAddPhotoBtn()
{
    view()->endEditing(true);
    presentPictureSourceSheet(
        *this, &HNPNewPostViewController::takePhoto, &HNPNewPostViewController::chooseFromAlbum);
}

void HNPNewPostViewController::takePhoto()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera)) {
        ui::AlertView::make(
            localized("无法打开相机"), localized("可能是由于您使用的是模拟器"), {}, localized("确定"))
            ->show();
        return;
    }
    presentCameraPicker(*this, std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
}

void HNPNewPostViewController::chooseFromAlbum()
{
    const size_t held = waitView_->imageList()->size();
    if (held >= kPreviewCapacity)
        return;
    presentAlbumPicker(
        *this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()), kPreviewCapacity - held);
}

void HNPNewPostViewController::addPreview(const gfx::Image& picture)
{
    auto preview = std::make_shared<WaitUploadImage>();
    preview->smallImage = picture;
    preview->fullImage = picture;
    waitView_->addImageOnView(preview);
    view()->setNeedsLayout();
}

void HNPNewPostViewController::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    for (const auto& asset : assets)
        addPreview(asset.fullScreenImage);
    dismissViewController(true);
}

void HNPNewPostViewController::imagePickerDidCancel(kits::MultiImagePicker&)
{
    dismissViewController(true);
}

void HNPNewPostViewController::cameraPickerDidFinishPicking(
    kits::CameraPicker&, const kits::PickedMedia& media)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    const std::weak_ptr<HNPNewPostViewController> weak = self();
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto screen = weak.lock())
            screen->addPreview(asset.fullScreenImage);
    });
    dismissViewController(true);
}

void HNPNewPostViewController::cameraPickerDidCancel(kits::CameraPicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    dismissViewController(true);
}

std::optional<std::string> HNPNewPostViewController::previewTags() const
{
    std::string tags;
    for (const auto& picture : *waitView_->imageList()) {
        if (!picture->isUploadSuccess || !picture->imageId)
            return std::nullopt;
        tags += *picture->imageId;
    }
    return tags;
}

// ---- Sending ----

bool HNPNewPostViewController::isInputOK()
{
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    if (paid_price::isInputOK(chosenPriceText(), kind(), currency))
        return true;
    layout_->priceFieldFree->setBorderColor(kPaidRed);
    if (kind() == paid_price::Kind::Money) {
        Praise::hudShowTextOnly(localized("金额区间0.01元~10000元"), sharedController());
    } else {
        Praise::hudShowTextOnly(localizedFilled("区间为正整数1~1000000%@", {currency}), sharedController());
    }
    return false;
}

void HNPNewPostViewController::setSendEnabled(bool enabled)
{
    if (sendItem_)
        sendItem_->enabled = enabled;
    if (sendButton_)
        sendButton_->setEnabled(enabled);
}

void HNPNewPostViewController::sendPost()
{
    if (!layout_)
        return;
    const double now = base::RunLoop::main().now();
    if (lastSendTap_ && now - *lastSendTap_ < kSendTapInterval)
        return;
    lastSendTap_ = now;
    // Ending an edit refreshes the price first, so the check reads what the field then shows.
    auto& layout = *layout_;
    const bool wasEditing = layout.priceFieldFree->isEditing() || layout.inputNumTextField->isEditing()
        || layout.summaryTextView->isFirstResponder();
    view()->endEditing(true);
    if (wasEditing)
        setupKeyBoard();
    if (buyGiftPostChannel_ == buyMoneyPostChannel_) {
        Praise::hudShowExpOnly(localized("发帖状态异常"), view());
        return;
    }
    if (!isInputOK())
        return;
    const auto tags = previewTags();
    if (!tags) {
        Praise::hudShowTextOnly(localized("图片还未上传完"), sharedController());
        return;
    }
    const std::string summary = KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(summaryText()));
    const std::string price
        = paid_price::number(chosenPriceText(), kind(), CommunityCurrency::getCurrencyInfo());
    setSendEnabled(false);
    if (editingsubject_) {
        const base::Json parameters = editParameters(summary, price, *tags);
        if (attachmentCount_ < 1)
            editSendWithDic(parameters);
        else
            handOver(parameters);
        return;
    }
    const base::Json parameters = newPostParameters(summary, price, *tags);
    if (attachmentCount_ < 1) {
        sendNewPost(parameters);
        return;
    }
    if (auto navigation = navigationController())
        kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    handOver(parameters);
}

base::Json HNPNewPostViewController::newPostParameters(
    const std::string& summary, const std::string& price, const std::string& tags) const
{
    const auto& bundle = base::Bundle::main();
    const std::string uid = BrintUtil::getUdidStr();
    base::Json parameters
        = {{"uid", uid}, {"subject", titleStr_}, {"kind_id", kindId_}, {"content", content_}, {"xid", ""},
            {"xkind", ""}, {"xlen", ""}, {"gps_lng", gpsLng_}, {"gps_lat", gpsLat_}, {"addr", addr_},
            {"img_id", "0"}, {"nm_post", "no"}, {"simple", summary}, {"pay_value", price}, {"img_ids", tags},
            {"phone_uid", uid}, {"secret_key", QuilTools::getSecretKeyStr()},
            {"action", ApiUrl::publishTopicUrlStr()}, {"s_tvx_kind", bundle.infoString("app_kind")},
            {"s_net_status", "wifi"}, {"s_tvx_ver", bundle.infoString("app_ver")}, {"post_num", count()}};
    return parameters;
}

base::Json HNPNewPostViewController::editParameters(
    const std::string& summary, const std::string& price, const std::string& tags) const
{
    return {{"uid", BrintUtil::getUdidStr()}, {"subject", titleStr_}, {"post_id", editedPostId_},
        {"new_kind_id", ""}, {"content", content_}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
        {"gps_lng", gpsLng_}, {"gps_lat", gpsLat_}, {"addr", addr_}, {"img_id", "0"}, {"nm_post", "no"},
        {"simple", summary}, {"pay_value", price}, {"img_ids", tags}, {"user_id", editedAuthorId_},
        {"post_view", ""}, {"post_num", count()}};
}

void HNPNewPostViewController::sendNewPost(const base::Json& parameters)
{
    publish_reply::postWithProgress(*this, ApiUrl::publishTopicUrlStr(), parameters,
        &HNPNewPostViewController::publishEnded, &HNPNewPostViewController::setSendEnabled);
}

void HNPNewPostViewController::publishEnded(const publish_requests::PublishAnswer& answer)
{
    const auto navigation = publish_reply::hideProgress(*this);
    setSendEnabled(true);
    if (publish_reply::openPublishedOrRefuse(navigation, answer, {buyMoneyPostChannel_, buyGiftPostChannel_}))
        removeOpenerDraft();
}

void HNPNewPostViewController::editSendWithDic(const base::Json& parameters)
{
    publish_reply::postWithProgress(*this, kEditAction, parameters, &HNPNewPostViewController::editEnded,
        &HNPNewPostViewController::setSendEnabled);
}

void HNPNewPostViewController::editEnded(const publish_requests::PublishAnswer& answer)
{
    const auto navigation = publish_reply::hideProgress(*this);
    setSendEnabled(true);
    if (!answer.taken) {
        publish_reply::showRefusal(answer, "编辑话题失败");
        return;
    }
    if (!navigation)
        return;
    auto page = ScreenRouter::shared().make(routes::kPost,
        {{"post_id", editedPostId_}, {"show_share_view", true}, {"buy_money_post", buyMoneyPostChannel_},
            {"buy_gift_post", buyGiftPostChannel_}});
    if (!page)
        return;
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
    Praise::hudShowExpOnly(localized("编辑话题成功"), page->view());
}

void HNPNewPostViewController::handOver(const base::Json& parameters)
{
    const JoinedPost& joined = joined_;
    const bool editing = editingsubject_;
    auto navigation = navigationController();
    if (!PostingBackgroundRecord::handOver(*this, joined, parameters, editing)) {
        if (navigation)
            kits::ProgressHUD::hideHUDForView(navigation->view(), true);
        setSendEnabled(true);
        return;
    }
    if (!editing && navigation)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
}

void HNPNewPostViewController::removeOpenerDraft()
{
    if (opener_ == Opener::NewTopic)
        NewPostViewController::removeDraft();
    else
        PostingTool::RemoveAllDraf();
}
