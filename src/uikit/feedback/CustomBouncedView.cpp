/*
 * Shows an alert that owns itself through self_ until a button is tapped or the process state is
 * reset. make builds it, takes that self-reference and wraps the caller's events; ShowOnView also
 * puts it over a view. A tap goes through Cancal or Confirm to the wrapped block, which runs the
 * event, hides the alert and 0.2 s later lets go of self_. The constructor sizes the message
 * first, because the box and the buttons depend on its height.
 */
#include "uikit/feedback/CustomBouncedView.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// The parts stack without gaps: the message runs from 30 to 170 and the buttons from 170 to 200,
// the box's height. Change one and the others must follow.
constexpr double kBoxHeight = 200;
constexpr double kMessageTop = 30;
constexpr double kMessageHeight = 140;
constexpr double kButtonTop = 170;
constexpr double kButtonHeight = 30;

} // namespace

std::shared_ptr<CustomBouncedView> CustomBouncedView::ShowOnView(const std::shared_ptr<ui::View>& view,
    const std::string& title, const std::string& Msg, const std::string& CancalBtTitle,
    const std::string& ConfirmBtTitle, Block TheCancalEvent, Block TheConfirmEvent, bool animation)
{
    // With no view there is nothing to cover; neither event is called.
    if (!view)
        return nullptr;
    auto alert = make(view->bounds(), title, Msg, CancalBtTitle, ConfirmBtTitle, std::move(TheCancalEvent),
        std::move(TheConfirmEvent), animation);
    view->addSubview(alert);
    view->endEditing(true);
    return alert;
}

std::shared_ptr<CustomBouncedView> CustomBouncedView::make(ui::Rect frame, const std::string& title,
    const std::string& Msg, const std::string& CancalBtTitle, const std::string& ConfirmBtTitle,
    Block TheCancalEvent, Block TheConfirmEvent, bool)
{
    auto alert = std::make_shared<CustomBouncedView>(Key(), frame, title, Msg, CancalBtTitle, ConfirmBtTitle);
    // The dialog keeps itself until it is answered; a process reset forgets it unanswered.
    alert->self_ = alert;
    std::weak_ptr<CustomBouncedView> weak = alert;
    base::registerReset(alert.get(), [weak] {
        if (auto open = weak.lock())
            open->self_.reset();
    });
    // The blocks are stored in the alert, so they get only a weak reference to it. Apart from the
    // reset above, they are the one place that releases self_; a block assigned in their stead
    // must not count on that happening.
    alert->CancalBlock = buttonBlock(alert, std::move(TheCancalEvent));
    alert->ConfirmBlock = buttonBlock(alert, std::move(TheConfirmEvent));
    return alert;
}

CustomBouncedView::CustomBouncedView(Key, ui::Rect frame, const std::string& title, const std::string& Msg,
    const std::string& CancalBtTitle, const std::string& ConfirmBtTitle)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(204, 204, 204, 0.6));

    // Measured on the screen, not on the covered view, so a narrow view does not narrow the box.
    const double boxWidth = ui::Screen::main().size().width * 0.65;

    // The message wraps (a truncating label would keep it to one line) between any two characters, so
    // a failed upload's file name shows as it is, with no hyphen added where a word breaks. A message
    // longer than its room makes the box taller, as far as the view.
    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{10, kMessageTop, boxWidth - 20, kMessageHeight});
    msgLabel_->setTextAlignment(gfx::TextAlignment::Center);
    msgLabel_->setNumberOfLines(0);
    msgLabel_->setLineBreakMode(gfx::LineBreakMode::CharWrap);
    msgLabel_->setCharacterLimit(ui::Label::kNoticeCharacters);
    msgLabel_->setText(Msg);
    const double needed = msgLabel_->sizeThatFits({boxWidth - 20, 0}).height;
    // A message needing 200 points in a 480-point view grows the box by 60: it becomes 260 high
    // with the buttons at 230. In a 220-point view growth stops at 20. The inner max keeps the
    // upper limit from falling below 0, which std::clamp does not allow.
    const double grow = std::clamp(needed - kMessageHeight, 0.0, std::max(0.0, frame.height() - kBoxHeight));
    msgLabel_->setFrame({10, kMessageTop, boxWidth - 20, kMessageHeight + grow});
    // Must be set before the first addButton, which reads it.
    buttonTop_ = kButtonTop + grow;

    box_ = std::make_shared<ui::View>(ui::Rect{0, 0, boxWidth, kBoxHeight + grow});
    box_->setCenter({frame.width() / 2, frame.height() / 2});
    box_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    box_->setCornerRadius(10);
    box_->setClipsToBounds(true);
    addSubview(box_);

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, boxWidth, 30});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText(title);
    box_->addSubview(titleLabel_);
    box_->addSubview(msgLabel_);

    const bool hasCancel = !CancalBtTitle.empty();
    const bool hasConfirm = !ConfirmBtTitle.empty();
    // Two buttons share the width in halves; a single one takes all of it.
    if (hasCancel && hasConfirm) {
        cancelButton_ = addButton(CancalBtTitle, 0, boxWidth / 2);
        confirmButton_ = addButton(ConfirmBtTitle, boxWidth / 2, boxWidth / 2);
    } else if (hasCancel) {
        cancelButton_ = addButton(CancalBtTitle, 0, boxWidth);
    } else {
        confirmButton_ = addButton(ConfirmBtTitle, 0, boxWidth);
    }
    if (cancelButton_)
        cancelButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { Cancal(); });
    if (confirmButton_)
        confirmButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { Confirm(); });
}

std::shared_ptr<ui::Button> CustomBouncedView::addButton(const std::string& title, double x, double width)
{
    auto button = ui::Button::make(ui::ButtonType::System, {x, buttonTop_, width, kButtonHeight});
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb(0, 122, 255));
    box_->addSubview(button);
    return button;
}

CustomBouncedView::Block CustomBouncedView::buttonBlock(std::weak_ptr<CustomBouncedView> weak, Block event)
{
    return [weak, event = std::move(event)] {
        // The locked pointer keeps the alert alive while the event runs, even if the event removes
        // it from its view.
        if (auto alert = weak.lock(); alert && event) {
            event();
            alert->setHidden(true);
        }
        // Outside the condition, so self_ is released even without an event; an alert that stays
        // visible is then held by its view.
        base::after(0.2, [weak] {
            if (auto alert = weak.lock()) {
                // Unregistered first, while the alert is certain to exist, since its address is
                // the key.
                base::unregisterReset(alert.get());
                alert->self_.reset();
            }
        });
    };
}

void CustomBouncedView::Cancal()
{
    // A copy: the event may replace the blocks.
    if (auto block = CancalBlock)
        block();
}

void CustomBouncedView::Confirm()
{
    // Copied for the same reason as in Cancal; an emptied block makes the tap do nothing.
    if (auto block = ConfirmBlock)
        block();
}
