/*
 * Builds and lays out two question dialogs: one passes or rejects with a single touch, the other
 * has a field for the reason of a rejection. Both run buildDialog() first for the title and the
 * two buttons, then add their own views, and layoutSubviews() later places everything from the
 * current bounds. A touch goes through the button's closure to a weakly held delegate, so nothing
 * happens once that delegate is gone. Dialogs have to come from make(): a bare constructor leaves
 * the subviews null, and layoutSubviews() uses them unchecked.
 */
#include "channeladmin/public/GZOpproveView.h"

#include "core/util/QLLocalizable.h"
#include "core/util/html.h"

#include "gfx/Font.h"

namespace {

const ui::Color kPassGreen = ui::Color::rgb(52, 181, 28);
const ui::Color kPaleGrey = ui::Color::rgb(238, 238, 238);
const ui::Color kFieldGrey = ui::Color::rgb(244, 244, 244);
const ui::Color kDarkGrey = ui::Color::rgb(58, 58, 58);

// The view comes back without a frame; the caller adds it and layoutSubviews() makes it one point
// thick.
std::shared_ptr<ui::View> makeRule(const ui::Color& colour)
{
    auto rule = std::make_shared<ui::View>();
    rule->setBackgroundColor(colour);
    return rule;
}

} // namespace

// The three strings are lookup keys, not finished text. Views that a caller adds after this call
// are drawn above the title and buttons.
void GZOpproveDialog::buildDialog(const char* title, const char* yes, const char* no,
    std::function<void()> onYes, std::function<void()> onNo)
{
    setBackgroundColor(ui::Color::white(1));
    setCornerRadius(5);
    setClipsToBounds(true);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText(QLLocalizable::localizedString(title));
    titleLabel_->setTextColor(ui::Color::black());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
    auto makeButton = [this](const char* key, std::function<void()> action) {
        auto button = ui::Button::make(ui::ButtonType::Custom);
        button->setTitle(QLLocalizable::localizedString(key));
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        // A bare this avoids a cycle: the dialog owns the button, and the button owns this
        // closure.
        button->addTarget(ui::TouchUpInside, [this, action = std::move(action)](ui::Control&) {
            // Keeps the dialog alive through the action, since the delegate may remove it there
            // while this closure, owned by the dialog's button, is still running.
            auto keep = sharedView();
            action();
        });
        addSubview(button);
        return button;
    };
    yesBtn_ = makeButton(yes, std::move(onYes));
    noBtn_ = makeButton(no, std::move(onNo));
}

std::shared_ptr<GZOpproveView> GZOpproveView::make(ui::Rect frame)
{
    auto view = std::make_shared<GZOpproveView>(frame);
    view->initSubviews();
    return view;
}

GZOpproveView::GZOpproveView(ui::Rect frame)
    : GZOpproveDialog(frame)
{
}

void GZOpproveView::initSubviews()
{
    buildDialog(
        textKey("审核认证"), textKey("审核通过"), textKey("审核不通过"),
        [this] {
            // Looked up at the touch, not when the dialog is built, so the delegate can be set
            // after make() returns.
            if (auto target = delegate.lock())
                target->clickYES(*this);
        },
        [this] {
            if (auto target = delegate.lock())
                target->clickNO(*this);
        });
    rule_ = makeRule(html::colorWithHexString("e4e4e4"));
    addSubview(rule_);
    yesBtn_->setTitleColor(ui::Color::white(1));
    yesBtn_->setBackgroundColor(kPassGreen);
    noBtn_->setTitleColor(ui::Color::black());
    noBtn_->setTitleColor(ui::Color::black(), ui::StateSelected);
    noBtn_->setBackgroundColor(kPaleGrey);
    for (const auto& button : {yesBtn_, noBtn_}) {
        button->setCornerRadius(3);
        button->setClipsToBounds(true);
    }
}

void GZOpproveView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    titleLabel_->setFrame({0, 0, w, h / 3});
    rule_->setFrame({0, titleLabel_->frame().maxY(), w, 1});
    // Pass and no pass side by side, 30 points under the line.
    const double buttonWidth = (w - 60) / 2;
    // The 60 taken off the width is three gaps of 20. At 300 by 180 the line sits at y 60, both
    // buttons are 120 wide at y 91, and they start at x 20 and x 160.
    yesBtn_->setFrame({20, rule_->frame().maxY() + 30, buttonWidth, 40});
    noBtn_->setFrame({yesBtn_->frame().maxX() + 20, yesBtn_->frame().y(), buttonWidth, 40});
}

std::shared_ptr<GZOpproveView2> GZOpproveView2::make(ui::Rect frame)
{
    auto view = std::make_shared<GZOpproveView2>(frame);
    view->initSubviews();
    return view;
}

GZOpproveView2::GZOpproveView2(ui::Rect frame)
    : GZOpproveDialog(frame)
{
}

void GZOpproveView2::initSubviews()
{
    buildDialog(
        textKey("审核不通过"), textKey("确定"), textKey("取消"),
        [this] {
            // Yes confirms the rejection named in the title. The call passes the dialog itself,
            // not the typed reason.
            if (auto target = delegate.lock())
                target->clickYesWithView(*this);
        },
        [this] {
            if (auto target = delegate.lock())
                target->clickNoWithView(*this);
        });
    yesBtn_->setTitleColor(kPassGreen);
    noBtn_->setTitleColor(kDarkGrey);

    textView = std::make_shared<NQPlaceholderTextView>();
    textView->setPlaceholder(QLLocalizable::localizedString("不通过原因(必填)"));
    textView->setFont(gfx::Font::systemFont(15));
    textView->setBackgroundColor(kFieldGrey);
    textView->setCornerRadius(3);
    textView->setClipsToBounds(true);
    addSubview(textView);

    tipLabel_ = std::make_shared<ui::Label>();
    tipLabel_->setText(QLLocalizable::localizedString("注:审核结果不可修改"));
    tipLabel_->setFont(gfx::Font::systemFont(12));
    tipLabel_->setTextColor(kDarkGrey);
    addSubview(tipLabel_);

    lineOne_ = makeRule(kFieldGrey);
    addSubview(lineOne_);
    lineTwo_ = makeRule(kFieldGrey);
    addSubview(lineTwo_);
}

void GZOpproveView2::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double row = h / 4;
    titleLabel_->setFrame({0, 0, w, row});
    // The 20 points taken off the field make room for the tip. With a height of 200 a row is 50:
    // field from 50 to 130, tip to 150, buttons to 200. The field needs a dialog higher than 40 to
    // have any height.
    textView->setFrame({20, row, w - 40, h / 2 - 20});
    tipLabel_->setFrame({20, textView->frame().maxY(), w - 40, 20});
    yesBtn_->setFrame({0, h - row, w / 2, row});
    noBtn_->setFrame({w / 2, h - row, w / 2, row});
    // Added after the buttons, so drawn over them: one across their top, one between them.
    lineOne_->setFrame({0, h - row, w, 1});
    lineTwo_->setFrame({w / 2, h - row, 1, row});
}
