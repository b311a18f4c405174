/*
 * Describes an alert or action sheet as a list of actions and a list of text fields, with the
 * controller that shows them. The caller fills the controller first; loading the view then makes
 * one button per action. Actions and fields are shared with the caller, who can read a field's
 * text or change an action's enabled flag later.
 */
#pragma once

#include "ui/AlertTexts.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AlertControllerStyle { ActionSheet, Alert };
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
    using Handler = std::function<void(const AlertAction&)>;
    static std::shared_ptr<AlertAction> make(
        std::string title, AlertActionStyle style, Handler handler = nullptr)
    {
        auto action = std::make_shared<AlertAction>();
        action->title = std::move(title);
        action->style = style;
        action->handler = std::move(handler);
        return action;
    }
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    // May be empty: the action then just dismisses the alert.
    Handler handler;
    // Copied to the button when the view loads and read again at the tap.
    bool enabled = true;
};

// An alert or action sheet, presented over the screen. Tapping an action dismisses the controller and
// then runs the action's handler.
class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> make(
        std::string title, std::string message, AlertControllerStyle style = AlertControllerStyle::Alert);
    // Create through make: the button closures depend on weak_from_this, which yields an empty
    // pointer for an object that no shared_ptr owns.
    AlertController(std::string title, std::string message, AlertControllerStyle style);

    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }
    // A null action is ignored.
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // Alerts only.
    void addTextField(std::function<void(TextField&)> configure);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }
    // As a tap on the action's button.
    void tapAction(size_t index);

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    std::string message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> fields_;
    // The box and the texts exist from loadView on, and layout uses them without a check.
    std::shared_ptr<View> box_;
    std::unique_ptr<AlertTexts> texts_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

} // namespace ui
