#include "composer/publish/HNPNewPostLayout.h"

#include "composer/publish/PaidStepStyle.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"
#include "ui/Factories.h"

namespace {

using namespace paid_step_style;

constexpr double kPaidMargin = 15;
constexpr double kPaidRowHeight = 32;
constexpr double kPaidPresetGap = 8;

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

} // namespace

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
    style();
}

void HNPNewPostLayout::style()
{
    for (const auto& button : priceBtns) {
        button->setCornerRadius(3);
        button->setBorderWidth(1);
        button->setBorderColor(kPaidBlue);
        button->setTitleColor(kPaidBlue);
        button->setTitleColor(kPaidWhite, ui::StateSelected);
        button->setBackgroundColor(kPaidWhite);
    }
    wuxianBtn->setCornerRadius(3);
    wuxianBtn->setTitleColor(kPaidGrey);
    wuxianBtn->setTitleColor(kPaidWhite, ui::StateSelected);
    for (const auto& button : {addBtn, substackBtn}) {
        button->setCornerRadius(3);
        button->setBorderWidth(0.5);
        button->setBorderColor(kPaidStepperBorder);
    }
    inputNumTextField->keyboardType = ui::KeyboardType::NumberPad;
    inputNumTextField->setCornerRadius(3);
    priceFieldFree->placeholderColor = kPaidBlue;
    priceFieldFree->setCornerRadius(3);
    priceFieldFree->setBorderWidth(1);
    priceFieldFree->setBorderColor(kPaidBlue);
    summaryTextView->setBorderWidth(1);
    summaryTextView->setBorderColor(kPaidSummaryBorder);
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
