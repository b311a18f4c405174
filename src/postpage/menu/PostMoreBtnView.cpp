/*
 * Builds a bottom sheet with a grid of options, three to a row, which offers either names or
 * channels, and hands the choice to a weakly held delegate. A factory stores the options and then
 * runs setup(), which creates the views, slides the panel in and starts listening for the
 * keyboard; setReport() can then turn the sheet into the report layout, and show() puts it on the
 * key window. Taps change the options' selected state, and committing reads that state back. A
 * typed reason becomes the title of its option when the keyboard hides, so it is committed like
 * the others.
 */
#include "postpage/menu/PostMoreBtnView.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {

const ui::Color kGreen = ui::Color::rgb(60, 190, 36);
const ui::Color kBorder = ui::Color::rgb(204, 204, 204);
const ui::Color kOptionText = ui::Color::rgb(120, 120, 120);
const ui::Color kDisabled = ui::Color::rgb(220, 220, 220);

// Option texts are a size larger on wide screens.
gfx::Font optionFont()
{
    return gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 13 : 12);
}

} // namespace

// ---- PostMoreBtn ----

std::shared_ptr<PostMoreBtn> PostMoreBtn::button()
{
    return std::make_shared<PostMoreBtn>();
}

PostMoreBtn::PostMoreBtn()
    : ui::Button(ui::ButtonType::Custom)
{
    setCornerRadius(5);
    setBorderWidth(1);
    titleLabel()->setFont(optionFont());
    setTitleColor(kOptionText);
    setTitleColor(ui::Color::white(1), ui::StateSelected);
    setTitleColor(ui::Color::white(1), ui::StateDisabled);
}

void PostMoreBtn::stateDidChange()
{
    ui::Button::stateDidChange();
    // Disabled outranks selected, so an option that is both shows grey. A white fill gets the grey
    // border; otherwise the border takes the fill's colour.
    const ui::Color fill = !isEnabled() ? kDisabled : isSelected() ? kGreen : ui::Color::white(1);
    setBackgroundColor(fill);
    setBorderColor(fill == ui::Color::white(1) ? kBorder : fill);
}

// ---- PostMoreBtnView ----

std::shared_ptr<PostMoreBtnView> PostMoreBtnView::initWithBtnNames(
    std::vector<std::string> names, std::weak_ptr<PostMoreBtnViewDelegate> delegate)
{
    // The options must be stored before setup(), which counts them and lays them out. setup() also
    // takes weak handles to the sheet, so it has to run on an object already owned by a shared_ptr
    // and not from the constructor.
    auto sheet = std::make_shared<PostMoreBtnView>();
    sheet->btnNamesArray_ = std::move(names);
    sheet->delegate_ = std::move(delegate);
    sheet->setup();
    return sheet;
}

std::shared_ptr<PostMoreBtnView> PostMoreBtnView::initWithBtnModel(
    std::vector<std::shared_ptr<Pindao>> channels, std::weak_ptr<PostMoreBtnViewDelegate> delegate)
{
    auto sheet = std::make_shared<PostMoreBtnView>();
    sheet->btnModelArray_ = std::move(channels);
    sheet->delegate_ = std::move(delegate);
    sheet->setup();
    return sheet;
}

PostMoreBtnView::PostMoreBtnView()
    : ui::View(ui::Screen::main().bounds())
{
    setBackgroundColor(ui::Color::clear());
}

double PostMoreBtnView::optionWidth() const
{
    // Three equal columns share the width left after 50 points of spacing: a 320 point wide sheet
    // gives (320 - 50) / 3 = 90 each.
    return (bounds().width() - 50) / 3;
}

void PostMoreBtnView::setup()
{
    const ui::Size screen = ui::Screen::main().size();
    const double width = screen.width;
    // The handlers below hold the sheet weakly, so a button, gesture or notification cannot keep
    // it alive, and one that fires after it is gone does nothing.
    std::weak_ptr<PostMoreBtnView> weak = sharedAs<PostMoreBtnView>();
    auto withSelf = [weak](auto method) {
        return [weak, method](auto&&...) {
            if (auto self = weak.lock())
                (self.get()->*method)();
        };
    };

    auto bgBtn = ui::Button::make(ui::ButtonType::Custom, bounds());
    bgBtn->setBackgroundColor(ui::Color::rgb(0, 0, 0, 100.0 / 255));
    bgBtn->addTarget(ui::TouchUpInside, withSelf(&PostMoreBtnView::bgBtnClick));
    addSubview(bgBtn);
    bgBtn_ = bgBtn;

    // The panel starts just below the screen's bottom edge, and the animation at the end of
    // setup() raises it by its own height. As a child of the backdrop button it moves and
    // disappears with it.
    auto panel = std::make_shared<ui::View>(ui::Rect{0, screen.height, width, kPanelHeight});
    panel->setBackgroundColor(ui::Color::white(1));
    panel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(withSelf(&PostMoreBtnView::tap)));
    bgBtn->addSubview(panel);
    panel_ = panel;

    auto descLabel = std::make_shared<ui::Label>(ui::Rect{15, 30, 0, 0});
    descLabel->setText(QLLocalizable::localizedString("移动到"));
    descLabel->setTextColor(ui::Color::rgb(50, 50, 50));
    descLabel->sizeToFit();
    panel->addSubview(descLabel);
    descLabel_ = descLabel;
    auto descLabel2 = std::make_shared<ui::Label>(ui::Rect{descLabel->frame().maxX() + 10, 30, 0, 0});
    descLabel2->setText(QLLocalizable::localizedString("相同频道类型下"));
    descLabel2->setTextColor(ui::Color::rgb(170, 170, 170));
    descLabel2->sizeToFit();
    panel->addSubview(descLabel2);
    descLabel2_ = descLabel2;

    const size_t count = isNameMode() ? btnNamesArray_.size() : btnModelArray_.size();
    // Rounds up to whole rows: 7 options give (7 + 2) / 3 = 3 rows, 6 give 2, and none gives 0.
    const size_t rows = (count + 2) / 3;
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 71, width, 165});
    scroll->setContentSize({width, kRowHeight * static_cast<double>(rows)});
    panel->addSubview(scroll);
    BtnScrollView_ = scroll;

    auto commit
        = ui::Button::make(ui::ButtonType::Custom, ui::Rect{15, scroll->frame().maxY() + 50, width - 30, 45});
    commit->setTitle(QLLocalizable::localizedString("提交"));
    commit->setTitleColor(ui::Color::white(1));
    commit->setBackgroundColor(kGreen);
    commit->setCornerRadius(3);
    commit->addTarget(ui::TouchUpInside, withSelf(&PostMoreBtnView::commitBtnClick));
    panel->addSubview(commit);
    commitBtn_ = commit;

    const double optionW = optionWidth();
    for (size_t i = 0; i < count; ++i) {
        auto option = PostMoreBtn::button();
        // The index runs row by row: option 4 lands in column 4 % 3 = 1 of row 4 / 3 = 1.
        option->setFrame({static_cast<double>(i % 3) * (optionW + kOptionGap) + kOptionGap,
            static_cast<double>(i / 3) * kRowHeight, optionW, kOptionHeight});
        // Names are localised here, so a committed name is the localised text. Channel names are
        // shown as they are, and the channel pointers must not be null.
        option->setTitle(
            isNameMode() ? QLLocalizable::localizedString(btnNamesArray_[i]) : btnModelArray_[i]->name);
        option->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
            if (auto self = weak.lock())
                self->postBtnClick(static_cast<PostMoreBtn&>(sender));
        });
        scroll->addSubview(option);
        btnArrayM_.push_back(option);
    }
    // In name mode the last option counts as the one with a typed reason, whatever its title.
    if (isNameMode() && !btnArrayM_.empty())
        OtherBtn_ = btnArrayM_.back();

    std::weak_ptr<ui::View> weakPanel = panel;
    ui::View::animate(0.35, [weakPanel, screen] {
        if (auto slid = weakPanel.lock())
            slid->setFrame({0, screen.height - kPanelHeight, screen.width, kPanelHeight});
    });

    auto& center = base::NotificationCenter::defaultCenter();
    willShow_ = center.addObserver(ui::Keyboard::kWillShow, withSelf(&PostMoreBtnView::keyboardWasShown));
    willHide_ = center.addObserver(ui::Keyboard::kWillHide, withSelf(&PostMoreBtnView::keyboardWillBeHidden));
}

// Call this after setup(), whose labels and scroll view it changes. Passing false just stores the
// flag and does not restore the move layout; a repeated true keeps the existing input field.
void PostMoreBtnView::setReport(bool report)
{
    report_ = report;
    if (!report)
        return;
    if (auto second = descLabel2())
        second->setHidden(true);
    if (auto first = descLabel()) {
        first->setText(QLLocalizable::localizedString("举报理由"));
        first->sizeToFit();
    }
    auto scroll = btnScrollView();
    if (!scroll || inputField())
        return;
    // This is the slot of option 5, column 2 of row 1. postBtnClick() moves the field onto the
    // tapped option before revealing it.
    const double optionW = optionWidth();
    auto field = std::make_shared<ui::TextField>(
        ui::Rect{2 * (optionW + kOptionGap) + kOptionGap, kRowHeight, optionW, kOptionHeight});
    field->setCornerRadius(5);
    field->setBorderWidth(1);
    field->setBorderColor(kBorder);
    field->setFont(optionFont());
    field->setPlaceholder(QLLocalizable::localizedString("其他"));
    field->setDelegate(sharedAs<PostMoreBtnView>());
    field->setHidden(true);
    scroll->addSubview(field);
    inputField_ = field;
}

void PostMoreBtnView::show()
{
    if (auto window = ui::Application::shared().keyWindow())
        window->addSubview(sharedView());
}

void PostMoreBtnView::postBtnClick(PostMoreBtn& button)
{
    auto field = inputField();
    // While a reason is being typed, a tap on an option just ends the editing. The keyboard's
    // hiding then puts the text into its option, and the tapped option stays as it was.
    if (field && field->isEditing()) {
        field->endEditing(true);
        return;
    }
    auto option = std::static_pointer_cast<PostMoreBtn>(button.sharedView());
    option->setSelected(!option->isSelected());
    if (repelBtn_) {
        // Tapping the chosen option again only clears it.
        if (auto previous = preBtn(); previous && previous != option)
            previous->setSelected(false);
        preBtn_ = option;
    }
    // The title test fails once a typed reason has replaced the title, so the remembered button is
    // compared too. An option renamed to "spam" still opens the field.
    const bool typed = option->titleForState(ui::StateNormal) == QLLocalizable::localizedString("其他")
        || option == otherBtn();
    // Without the report layout there is no field to type into: the option is a plain one.
    if (typed && field) {
        // The field takes the option's place until keyboardWillBeHidden() swaps them back and
        // selects the option, so the toggle above does not decide its final state.
        OtherBtn_ = option;
        option->setHidden(true);
        field->setFrame(option->frame());
        field->setHidden(false);
        field->becomeFirstResponder();
    } else if (field) {
        // The field is hidden before editing ends because keyboardWillBeHidden() ignores a hidden
        // field and so will not select the typed option over this one.
        field->setHidden(true);
        field->endEditing(true);
    }
}

void PostMoreBtnView::commitBtnClick()
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // Titles are collected in grid order, not in the order they were tapped. An empty choice shows
    // a hint and leaves the sheet open.
    if (isNameMode()) {
        std::vector<std::string> titles;
        for (const auto& option : btnArrayM_)
            if (option->isSelected())
                titles.push_back(option->titleForState(ui::StateNormal));
        if (titles.empty()) {
            Praise::hudShowTextOnly(QLLocalizable::localizedString("至少选中一个选项"), sharedView());
            return;
        }
        delegate->postMoreBtnViewSelectedBtnArray(*this, titles);
        return;
    }
    for (const auto& option : btnArrayM_) {
        if (!option->isSelected())
            continue;
        // The title is the link back to the channel, since setup() copied it from the channel's
        // name.
        const std::string title = option->titleForState(ui::StateNormal);
        for (const auto& channel : btnModelArray_)
            if (channel->name == title)
                delegate->postMoreBtnViewSelectedChannelId(*this, channel->pindaoId);
    }
}

void PostMoreBtnView::bgBtnClick()
{
    auto bg = bgBtn();
    ui::View::animate(0.25, [bg, self = sharedView()] {
        if (bg)
            bg->setAlpha(0);
        self->setAlpha(0);
    });
    std::weak_ptr<ui::View> weak = sharedView();
    // Removal waits as long as the fade lasts, otherwise the sheet would vanish at once. If the
    // sheet is already gone by then, nothing is left to do.
    base::after(0.25, [weak] {
        auto self = std::static_pointer_cast<PostMoreBtnView>(weak.lock());
        if (!self)
            return;
        if (auto bgButton = self->bgBtn())
            bgButton->removeFromSuperview();
        self->removeFromSuperview();
    });
}

void PostMoreBtnView::tap()
{
    endEditing(true);
}

bool PostMoreBtnView::textFieldShouldReturn(ui::TextField& field)
{
    // Ending the editing hides the keyboard, and it is keyboardWillBeHidden() that takes over the
    // typed text.
    field.endEditing(true);
    return true;
}

void PostMoreBtnView::keyboardWasShown()
{
    // Shifting the backdrop carries the panel along. The shift is a fixed distance, not the
    // keyboard's measured height.
    std::weak_ptr<ui::Button> weak = bgBtn_;
    ui::View::animate(ui::Keyboard::kDuration, [weak] {
        if (auto bg = weak.lock())
            bg->setFrame({0, kKeyboardLift, bg->frame().width(), bg->frame().height()});
    });
}

void PostMoreBtnView::keyboardWillBeHidden()
{
    std::weak_ptr<ui::Button> weak = bgBtn_;
    ui::View::animate(ui::Keyboard::kDuration, [weak] {
        if (auto bg = weak.lock())
            bg->setFrame({0, 0, bg->frame().width(), bg->frame().height()});
    });
    // Another text input's keyboard leaves the options alone.
    auto field = inputField();
    auto other = otherBtn();
    if (!field || field->isHidden() || !other)
        return;
    // Once the field is hidden, a second hide notification stops at the check above.
    field->setHidden(true);
    other->setHidden(false);
    // An empty entry falls back to the default caption, so the option never ends up with a blank
    // title.
    if (field->text().empty())
        field->setText(QLLocalizable::localizedString("其他"));
    other->setTitle(field->text());
    // The previous choice may be this same option, so clearing has to come before selecting; the
    // other way round it would end up unselected.
    if (auto previous = preBtn())
        previous->setSelected(false);
    other->setSelected(true);
    preBtn_ = other;
}
