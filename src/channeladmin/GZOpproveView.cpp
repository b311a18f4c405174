/*
 * Builds two dialogs on a shared base: one offers pass and reject, the other asks for a reason in
 * a text box above a bar with confirm and cancel. Each make function constructs the view and then
 * calls initSubviews, where buildDialog creates the title and buttons before the dialog styles
 * them and adds its own parts. A tap travels from the button's handler to the weakly held
 * delegate, with the dialog itself as argument. layoutSubviews places everything from the current
 * bounds.
 */
#include "channeladmin/public/GZOpproveView.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"

namespace {

constexpr double kTitleHeight = 44;
constexpr double kButtonHeight = 40;
constexpr double kBarHeight = 44;
const ui::Color kRuleColour = ui::Color::rgb(229, 229, 229);
const ui::Color kInk = ui::Color::rgb(51, 51, 51);
const ui::Color kPassColour = ui::Color::rgb(255, 102, 0);

std::shared_ptr<ui::View> makeRule()
{
    auto rule = std::make_shared<ui::View>();
    rule->setBackgroundColor(kRuleColour);
    return rule;
}

void styleButton(ui::Button& button, const ui::Color& title, const ui::Color& fill)
{
    button.setTitleColor(title);
    button.setBackgroundColor(fill);
}

} // namespace

// The three texts are localization keys and are looked up here. yesBtn_ and noBtn_ are null until
// this has run, so callers style them afterwards.
void GZOpproveDialog::buildDialog(const char* title, const char* yes, const char* no,
    std::function<void()> onYes, std::function<void()> onNo)
{
    setBackgroundColor(ui::Color::white(1));
    setCornerRadius(5);
    setClipsToBounds(true);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText(QLLocalizable::localizedString(title));
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextColor(kInk);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
    auto makeButton = [this](const char* key, std::function<void()> action) {
        auto button = ui::Button::make(ui::ButtonType::Custom);
        button->setTitle(QLLocalizable::localizedString(key));
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        // The handler captures a plain this: the dialog holds the button, so a shared pointer here
        // would make the two keep each other alive.
        button->addTarget(ui::TouchUpInside, [this, action = std::move(action)](ui::Control&) {
            // The action may cause the dialog's owner to let go of it. This extra reference keeps
            // the dialog and its handler's captures alive until the action has returned.
            auto keep = sharedView();
            action();
        });
        addSubview(button);
        return button;
    };
    yesBtn_ = makeButton(yes, std::move(onYes));
    noBtn_ = makeButton(no, std::move(onNo));
}

// Building the children is a separate step after construction. A view constructed without make has
// null labels and buttons, which layoutSubviews dereferences.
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
        "审核认证", "审核通过", "审核不通过",
        [this] {
            // Once the delegate is gone, lock gives null and the tap does nothing.
            if (auto target = delegate.lock())
                target->clickYES(*this);
        },
        [this] {
            if (auto target = delegate.lock())
                target->clickNO(*this);
        });
    rule_ = makeRule();
    addSubview(rule_);
    styleButton(*yesBtn_, ui::Color::white(1), kPassColour);
    yesBtn_->setCornerRadius(4);
    styleButton(*noBtn_, kInk, ui::Color::white(1));
    noBtn_->setCornerRadius(4);
    noBtn_->setBorderWidth(1);
    noBtn_->setBorderColor(kRuleColour);
}

void GZOpproveView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    titleLabel_->setFrame({0, 0, w, kTitleHeight});
    rule_->setFrame({0, kTitleHeight, w, 1});
    // The two buttons share the room under the title, centred in it.
    const double room = h - kTitleHeight;
    // What the two buttons leave over is split into three equal gaps: above, between and below. At
    // a height of 184 the room is 140 and each gap 20, so the buttons start at 64 and 124. In a
    // lower dialog the gap stops at 0, since a negative one would make the buttons overlap.
    const double gap = std::max(0.0, (room - 2 * kButtonHeight) / 3);
    yesBtn_->setFrame({20, kTitleHeight + gap, w - 40, kButtonHeight});
    noBtn_->setFrame({20, kTitleHeight + 2 * gap + kButtonHeight, w - 40, kButtonHeight});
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
        "审核不通过", "确定", "取消",
        [this] {
            if (auto target = delegate.lock())
                target->clickYesWithView(*this);
        },
        [this] {
            if (auto target = delegate.lock())
                target->clickNoWithView(*this);
        });
    // Here the buttons are flat white halves of the bottom bar and differ only in title colour, so
    // they get no corners or borders.
    styleButton(*yesBtn_, kPassColour, ui::Color::white(1));
    styleButton(*noBtn_, kInk, ui::Color::white(1));

    textView = std::make_shared<NQPlaceholderTextView>();
    textView->setPlaceholder(QLLocalizable::localizedString("不通过原因(必填)"));
    textView->setFont(gfx::Font::systemFont(15));
    textView->setBorderWidth(1);
    textView->setBorderColor(kRuleColour);
    textView->setCornerRadius(4);
    addSubview(textView);

    noteLabel_ = std::make_shared<ui::Label>();
    noteLabel_->setText(QLLocalizable::localizedString("注:审核结果不可修改"));
    noteLabel_->setFont(gfx::Font::systemFont(13));
    noteLabel_->setTextColor(ui::Color::rgb(153, 153, 153));
    addSubview(noteLabel_);

    barRule_ = makeRule();
    addSubview(barRule_);
    middleRule_ = makeRule();
    addSubview(middleRule_);
}

void GZOpproveView2::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    constexpr double kNoteHeight = 20;
    titleLabel_->setFrame({0, 0, w, kTitleHeight});
    // Places are worked out from the bottom up, and the text box takes what remains. At a height
    // of 200 the bar starts at 156, the note at 128, and the text box runs from 44 to 124.
    const double barY = h - kBarHeight;
    const double noteY = barY - 8 - kNoteHeight;
    // The limit of 0 keeps the height from turning negative in a dialog too low for a text box.
    textView->setFrame({15, kTitleHeight, w - 30, std::max(0.0, noteY - 4 - kTitleHeight)});
    noteLabel_->setFrame({15, noteY, w - 30, kNoteHeight});
    barRule_->setFrame({0, barY, w, 1});
    middleRule_->setFrame({w / 2, barY, 1, kBarHeight});
    yesBtn_->setFrame({0, barY + 1, w / 2, kBarHeight - 1});
    // Starting one point past the middle leaves the vertical rule uncovered: at a width of 300 the
    // rule takes 150 to 151 and this button 151 to 300.
    noBtn_->setFrame({w / 2 + 1, barY + 1, w / 2 - 1, kBarHeight - 1});
}
