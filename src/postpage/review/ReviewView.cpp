/*
 * Builds a panel that offers pass and reject as one switch and passes confirm or cancel on to its
 * delegate. make creates the subviews and sets the first choice; after that a tap runs through
 * flip to applyChoice, which derives the colours and the reason's editability from passBtn. The
 * two choice buttons hold the state between them, so they have to stay opposite. Frames are worked
 * out from the bounds at each layout.
 */
#include "postpage/review/ReviewView.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"

namespace {

const ui::Color kChosen = ui::Color::rgb(76, 175, 80);
const ui::Color kLocked = ui::Color::rgb(193, 193, 193);
constexpr double kReviewNoteHeight = 20;

// Sets title colours for both states but no background: applyChoice paints that, so a new choice
// button needs to be handled there too.
std::shared_ptr<ui::Button> makeChoice(const std::string& title)
{
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(ui::Color::black(), ui::StateNormal);
    button->setTitleColor(ui::Color::white(1), ui::StateSelected);
    button->setBorderColor(ui::Color::black());
    button->setBorderWidth(1);
    return button;
}

std::shared_ptr<ui::Button> makeBarButton(const std::string& title)
{
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(ui::Color::black());
    return button;
}

std::shared_ptr<ui::Label> makeReviewRule()
{
    auto rule = std::make_shared<ui::Label>();
    rule->setBackgroundColor(ui::Color::black());
    return rule;
}

} // namespace

// The way to create a panel: the constructor alone leaves the subview pointers null, and
// layoutSubviews uses them unchecked.
std::shared_ptr<ReviewView> ReviewView::make(ui::Rect frame)
{
    auto view = std::make_shared<ReviewView>(frame);
    view->initSubviews();
    return view;
}

ReviewView::ReviewView(ui::Rect frame)
    : ui::View(frame)
{
}

void ReviewView::initSubviews()
{
    setBackgroundColor(ui::Color::white(1));
    topLabel = std::make_shared<ui::Label>();
    topLabel->setText(localized("审核认证"));
    addSubview(topLabel);

    passBtn = makeChoice(localized("审核通过"));
    passBtn->addTarget(
        ui::TouchUpInside, [this](ui::Control& sender) { pass(static_cast<ui::Button&>(sender)); });
    addSubview(passBtn);
    noPassBtn = makeChoice(localized("审核不通过"));
    noPassBtn->addTarget(
        ui::TouchUpInside, [this](ui::Control& sender) { noPass(static_cast<ui::Button&>(sender)); });
    addSubview(noPassBtn);

    textView = std::make_shared<NQPlaceholderTextView>();
    textView->setPlaceholder(localized("不通过的原因(必填)"));
    textView->setBorderColor(ui::Color::black());
    textView->setBorderWidth(1);
    addSubview(textView);

    bottonLabel = std::make_shared<ui::Label>();
    bottonLabel->setText(localized("注:审核结果不可修改"));
    bottonLabel->setFont(gfx::Font::systemFont(13));
    bottonLabel->setTextColor(ui::Color::rgb(150, 150, 150));
    addSubview(bottonLabel);

    confirmBtn = makeBarButton(localized("确认"));
    confirmBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickYes(); });
    addSubview(confirmBtn);
    cancelBtn = makeBarButton(localized("取消"));
    cancelBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickNo(); });
    addSubview(cancelBtn);
    fenge1 = makeReviewRule();
    addSubview(fenge1);
    fenge2 = makeReviewRule();
    addSubview(fenge2);

    // Starts on pass with the reason locked. The selection has to come before applyChoice, which
    // reads it.
    passBtn->setSelected(true);
    applyChoice();
    setNeedsLayout();
}

void ReviewView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // One ninth of the width is the height of the title, the choices and the bar. At 315 by 300 it
    // is 35: the choices start at 45, the reason at 85, the note at 240 and the bar at 265, which
    // leaves the reason 240 - 5 - 85 = 150.
    const double u = w / 9;
    topLabel->setFrame({10, 5, w / 2, u});
    const double choiceY = topLabel->frame().maxY() + 5;
    const double choiceWidth = (w - 25) / 2;
    passBtn->setFrame({10, choiceY, choiceWidth, u});
    noPassBtn->setFrame({10 + choiceWidth + 5, choiceY, choiceWidth, u});
    const double barY = h - u;
    const double noteY = barY - 5 - kReviewNoteHeight;
    const double reasonY = choiceY + u + 5;
    // A panel too short for all its bands gives the reason no height instead of a negative one.
    textView->setFrame({10, reasonY, w - 20, std::max(0.0, noteY - 5 - reasonY)});
    bottonLabel->setFrame({10, noteY, w - 20, kReviewNoteHeight});
    confirmBtn->setFrame({0, barY, w / 2, u});
    cancelBtn->setFrame({w / 2, barY, w / 2, u});
    fenge1->setFrame({0, barY, w, 1});
    fenge2->setFrame({w / 2, barY, 1, u});
}

void ReviewView::pass(ui::Button& button)
{
    flip(button, *noPassBtn);
}

void ReviewView::noPass(ui::Button& button)
{
    flip(button, *passBtn);
}

// Tapping the button already chosen also switches: with pass selected, a tap on pass selects
// reject. The second line reads the tapped button's new state, so its order matters; exactly one
// button is selected afterwards.
void ReviewView::flip(ui::Button& tapped, ui::Button& other)
{
    tapped.setSelected(!tapped.isSelected());
    other.setSelected(!tapped.isSelected());
    applyChoice();
}

void ReviewView::applyChoice()
{
    // passBtn alone decides. Code that sets the buttons' selection directly has to keep noPassBtn
    // opposite and call this again.
    const bool passing = passBtn->isSelected();
    textView->editable = !passing;
    textView->setBackgroundColor(passing ? kLocked : ui::Color::white(1));
    passBtn->setBackgroundColor(passing ? kChosen : ui::Color::white(1));
    noPassBtn->setBackgroundColor(passing ? ui::Color::white(1) : kChosen);
}

void ReviewView::clickYes()
{
    // The owner may drop the panel from its answer.
    auto keep = sharedView();
    // The delegate is weak: once the owner is gone, the press does nothing.
    if (auto target = delegate.lock())
        target->clickYES(*this);
}

void ReviewView::clickNo()
{
    auto keep = sharedView();
    if (auto target = delegate.lock())
        target->clickNO(*this);
}
