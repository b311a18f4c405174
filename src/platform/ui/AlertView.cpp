/*
 * Carries an alert from its construction to the end of its dismissal: it builds the buttons and
 * fields, shows them in a window of their own, reports to the delegate and hands the key status
 * back. A tap passes through buttonTapped to dismissWithClickedButtonIndex, which can also be
 * called directly. window_ marks the alert as shown: show returns early while it is set, and
 * dismissal returns early once it is empty. sizeThatFits and layoutSubviews both rely on textRoom,
 * so the height and the frames inside it agree.
 */
#include "ui/AlertView.h"

#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 26;

} // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : View(Rect(0, 0, kWidth, 0))
    , texts_(gfx::Font::boldSystemFont(17))
    , delegate_(std::move(delegate))
{
    setBackgroundColor(Color::white(0.97));
    setCornerRadius(12);
    setClipsToBounds(true);
    texts_.title().setText(std::move(title));
    texts_.message().setText(std::move(message));
    addSubview(texts_.view());
    // Added before the others, so the cancel button gets index 0 and is the front one here.
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
        buttons_.front()->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    }
    for (const auto& other : otherButtonTitles)
        addButtonWithTitle(other);
}

void AlertView::setTitle(std::string title)
{
    texts_.title().setText(std::move(title));
    setNeedsLayout();
}

void AlertView::setMessage(std::string message)
{
    texts_.message().setText(std::move(message));
    setNeedsLayout();
}

long AlertView::addButtonWithTitle(const std::string& title)
{
    // The count before the insertion is the new button's position. Buttons are not removed, so the
    // index held by the closure stays right.
    long index = numberOfButtons();
    auto button = Button::make(ButtonType::System);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(0, 122, 255));
    button->titleLabel()->setFont(gfx::Font::systemFont(17));
    button->setBorderWidth(0.5);
    button->setBorderColor(Color::rgb(219, 219, 223));
    button->addTarget(TouchUpInside, [this, index](Control& control) {
        // The button lives inside the alert: while it runs, the alert does too.
        if (control.superviewPointer() == this)
            buttonTapped(index);
    });
    addSubview(button);
    buttons_.push_back(button);
    setNeedsLayout();
    return index;
}

std::string AlertView::buttonTitleAtIndex(long index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return buttons_[static_cast<size_t>(index)]->titleForState(StateNormal);
}

long AlertView::firstOtherButtonIndex() const
{
    // With a cancel button alone, first is 1 and the count is 1, so the answer is -1; without a
    // cancel button, two others give 0.
    long first = cancelIndex_ == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    // The old fields go together with what was typed in them, even when the same style is set
    // again.
    style_ = style;
    for (const auto& field : fields_)
        field->removeFromSuperview();
    fields_.clear();
    int count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto field = std::make_shared<TextField>(Rect(0, 0, kWidth - 32, kFieldHeight));
        field->borderStyle = TextBorderStyle::Line;
        field->setFont(gfx::Font::systemFont(13));
        field->setBackgroundColor(Color::white(1));
        field->secureTextEntry = style == AlertViewStyle::SecureTextInput
            || (style == AlertViewStyle::LoginAndPasswordInput && i == 1);
        addSubview(field);
        fields_.push_back(field);
    }
    setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(long index) const
{
    if (index < 0 || index >= static_cast<long>(fields_.size()))
        return nullptr;
    return fields_[static_cast<size_t>(index)];
}

void AlertView::show()
{
    if (isVisible())
        return;
    auto self = sharedAs<AlertView>();
    // Told before the window exists: isVisible() is still false, and changes the delegate makes to
    // texts, buttons or style are in place for the first layout.
    if (auto d = delegate_.lock())
        d->willPresentAlertView(*this);
    auto window = std::make_shared<Window>();
    window->setWindowLevel(Window::kLevelAlert);
    window->setBackgroundColor(Color::white(0, 0.4));
    window->addSubview(self);
    // Has to be read before makeKeyAndVisible, which makes the alert's own window the key one.
    previousKey_ = Application::shared().keyWindow();
    window_ = window;
    window->makeKeyAndVisible();
    // Gives the fields their frames before the first one takes the focus.
    layoutIfNeeded();
    if (!fields_.empty())
        fields_.front()->becomeFirstResponder();
}

void AlertView::buttonTapped(long index)
{
    // The delegate may dismiss the alert from inside the clicked call, which takes it out of its
    // window; this reference keeps it alive to the end. The dismissal below then finds no window
    // and does nothing.
    auto keep = sharedView();
    if (auto d = delegate_.lock())
        d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(long buttonIndex, bool)
{
    auto window = window_.lock();
    if (!window)
        return;
    auto self = sharedAs<AlertView>();
    auto d = delegate_.lock();
    if (d)
        d->willDismissWithButtonIndex(*this, buttonIndex);
    endEditing(true);
    // From here on isVisible() is false, and a second dismissal set off by the steps below returns
    // at once.
    window_.reset();
    window->setVisible(false);
    // The earlier window may have been hidden or destroyed meanwhile; it becomes key again only if
    // it is still visible.
    if (auto previous = previousKey_.lock(); previous && previous->isVisible())
        previous->makeKeyWindow();
    previousKey_.reset();
    removeFromSuperview();
    // The dismissal's end arrives on the next turn, as an animation's completion would.
    std::weak_ptr<AlertViewDelegate> weakDelegate = delegate_;
    // The closure owns the alert, so it still exists when the delegate is told. The delegate is
    // held weakly and may be gone by then; one set after the dismissal does not get this call.
    base::RunLoop::main().post([self, weakDelegate, buttonIndex] {
        if (auto del = weakDelegate.lock())
            del->didDismissWithButtonIndex(*self, buttonIndex);
    });
}

double AlertView::belowTexts() const
{
    // One field and two buttons take 16 + 30 + 44 = 90; with three buttons it is 16 + 30 + 132 =
    // 178.
    const size_t rows = buttons_.size() == 2 ? 1 : buttons_.size();
    return 16 + static_cast<double>(fields_.size()) * (kFieldHeight + 4)
        + static_cast<double>(rows) * kButtonHeight;
}

double AlertView::textRoom(const Rect& area) const
{
    // An area 568 tall with 90 below the texts leaves 568 - 40 - 20 - 90 = 418. Many buttons can
    // make this negative; both users of the value then fall back on the minimum height.
    return area.height() - 2 * AlertTexts::kWindowMargin - 20 - belowTexts();
}

// The size passed in is ignored: the width is fixed, and the limit on height comes from the
// superview, or from the screen before there is one.
Size AlertView::sizeThatFits(Size) const
{
    const Rect area = superview() ? superview()->bounds() : Screen::main().bounds();
    const double texts
        = std::min(texts_.fullHeight(kWidth), std::max(textRoom(area), AlertTexts::kMinimumHeight));
    return {kWidth, std::ceil(20 + texts + belowTexts())};
}

void AlertView::layoutSubviews()
{
    const Rect area = superview() ? superview()->bounds() : Screen::main().bounds();
    // The 20 above and the 16 below the texts are the same gaps that sizeThatFits and belowTexts
    // count; change them together.
    double y = 20 + texts_.layout(20, kWidth, textRoom(area)) + 16;
    for (const auto& field : fields_) {
        field->setFrame({16, y, kWidth - 32, kFieldHeight});
        y += kFieldHeight + 4;
    }
    // Two buttons share a row, cancel on the left; more go one per row with cancel last.
    if (buttons_.size() == 2) {
        buttons_[0]->setFrame({0, y, kWidth / 2, kButtonHeight});
        buttons_[1]->setFrame({kWidth / 2, y, kWidth / 2, kButtonHeight});
    } else {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            // Skipped here and placed after the loop: with cancel at 0 and two others the rows are
            // 1, 2, 0. A lone cancel button takes its row in the loop.
            if (static_cast<long>(i) == cancelIndex_ && buttons_.size() > 2)
                continue;
            buttons_[i]->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
        if (cancelIndex_ >= 0 && buttons_.size() > 2)
            buttons_[static_cast<size_t>(cancelIndex_)]->setFrame({0, y, kWidth, kButtonHeight});
    }
    Size size = sizeThatFits({});
    Rect wanted(std::round(area.midX() - size.width / 2), std::round(area.midY() - size.height / 2),
        size.width, size.height);
    // This runs inside the layout pass, so the frame is touched only when it really changes.
    if (!(frame() == wanted))
        setFrame(wanted);
}

} // namespace ui
