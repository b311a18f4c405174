/*
 * Collects the actions and fields of an alert or action sheet, turns them into subviews when the
 * view loads, and computes the frames at layout. Actions and fields therefore have to be added
 * before the view loads. The layout pass stacks texts, fields and buttons from the top down and
 * makes the box as tall as their sum. A tapped button comes back through tapAction, which leaves
 * the handler to the dismissal's completion.
 */
#include "ui/AlertController.h"

#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<AlertController> AlertController::make(
    std::string title, std::string message, AlertControllerStyle style)
{
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message))
    , style_(style)
{
    setTitle(std::move(title));
    // The root view is a translucent shade, so what lies beneath must stay on screen while the
    // alert is up.
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

void AlertController::addAction(std::shared_ptr<AlertAction> action)
{
    if (action)
        actions_.push_back(std::move(action));
}

void AlertController::addTextField(std::function<void(TextField&)> configure)
{
    // On an action sheet the call does nothing, and configure is not run.
    if (style_ != AlertControllerStyle::Alert)
        return;
    auto field = std::make_shared<TextField>(Rect(0, 0, 240, 30));
    field->borderStyle = TextBorderStyle::Line;
    field->setFont(gfx::Font::systemFont(13));
    // Runs after the defaults are set, so the caller can override the border and font.
    if (configure)
        configure(*field);
    fields_.push_back(field);
}

void AlertController::tapAction(size_t index)
{
    // The flag is read at the tap, so an action disabled after its button was made is refused too,
    // and the alert stays up.
    if (index >= actions_.size() || !actions_[index]->enabled)
        return;
    // The completion holds this copy, so the action lives until its handler has run; the
    // controller itself is not needed by then.
    auto action = actions_[index];
    view()->endEditing(true);
    dismissViewController(true, [action] {
        if (action->handler)
            action->handler(*action);
    });
}

void AlertController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::white(0, 0.4));
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(Color::white(0.97));
    box_->setCornerRadius(style_ == AlertControllerStyle::Alert ? 12 : 10);
    box_->setClipsToBounds(true);
    root->addSubview(box_);
    texts_ = std::make_unique<AlertTexts>(
        gfx::Font::boldSystemFont(style_ == AlertControllerStyle::Alert ? 17 : 13));
    texts_->title().setText(title());
    texts_->message().setText(message_);
    box_->addSubview(texts_->view());
    for (const auto& field : fields_)
        box_->addSubview(field);
    // The controller owns the buttons, so a strong pointer in their closures would form a cycle
    // and keep it alive.
    std::weak_ptr<Responder> weak = weak_from_this();
    // The index is enough to find the action later, because actions_ grows only at its end.
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto button = Button::make(ButtonType::System);
        button->setTitle(actions_[i]->title);
        button->setTitleColor(actions_[i]->style == AlertActionStyle::Destructive ? Color::rgb(255, 59, 48)
                                                                                  : Color::rgb(0, 122, 255));
        button->titleLabel()->setFont(actions_[i]->style == AlertActionStyle::Cancel
                ? gfx::Font::boldSystemFont(17)
                : gfx::Font::systemFont(17));
        button->setEnabled(actions_[i]->enabled);
        button->setBorderWidth(0.5);
        button->setBorderColor(Color::rgb(219, 219, 223));
        button->addTarget(TouchUpInside, [this, weak, i](Control&) {
            if (weak.lock())
                tapAction(i);
        });
        box_->addSubview(button);
        buttons_.push_back(button);
    }
    setView(root);
}

void AlertController::viewWillLayoutSubviews()
{
    Rect b = view()->bounds();
    bool alert = style_ == AlertControllerStyle::Alert;
    double width = alert ? 270 : b.width() - 16;
    // Without a title, a message or fields there is nothing above the buttons: no empty band.
    const bool bare = title().empty() && message_.empty() && fields_.empty();
    const bool sideBySide = alert && buttons_.size() == 2;
    const size_t rows = sideBySide ? 1 : buttons_.size();
    const double below
        = (bare ? 0 : 16) + 30 * static_cast<double>(fields_.size()) + 44 * static_cast<double>(rows);
    // A titled alert with two actions and no fields in a window 568 tall: below is 16 + 44 = 60,
    // so the room is 568 - 40 - 20 - 60 = 448.
    const double room = b.height() - 2 * AlertTexts::kWindowMargin - (bare ? 0 : 20) - below;
    double y = bare ? 0 : 20;
    y += texts_->layout(y, width, room);
    if (!bare)
        y += 16;
    for (const auto& field : fields_) {
        field->setFrame({16, y, width - 32, 26});
        // 26 for the field and 4 for the gap, the same 30 that `below` counts per field.
        y += 30;
    }
    // Two alert actions share a row; otherwise one row each.
    if (sideBySide) {
        buttons_[0]->setFrame({0, y, width / 2, 44});
        buttons_[1]->setFrame({width / 2, y, width / 2, 44});
        y += 44;
    } else {
        for (const auto& button : buttons_) {
            button->setFrame({0, y, width, 44});
            y += 44;
        }
    }
    double height = y;
    // An alert is centred on whole points, x = (320 - 270) / 2 = 25 in a window 320 wide; a sheet
    // sits 8 above the bottom edge.
    box_->setFrame(alert
            ? Rect(std::round((b.width() - width) / 2), std::round((b.height() - height) / 2), width, height)
            : Rect(8, b.height() - height - 8, width, height));
}

} // namespace ui
