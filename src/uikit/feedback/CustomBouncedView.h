#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

// A grey two-button alert with a block per button, shown over a view. It keeps itself alive until
// a button was tapped, so the caller need not hold it.
class CustomBouncedView : public ui::View {
    struct Key {
        explicit Key() = default;
    };

public:
    using Block = std::function<void()>;

    // Builds the alert over the whole view, on top of its subviews, and dismisses the keyboard.
    // `animation` has no effect.
    static std::shared_ptr<CustomBouncedView> ShowOnView(const std::shared_ptr<ui::View>& view,
        const std::string& title, const std::string& Msg, const std::string& CancalBtTitle,
        const std::string& ConfirmBtTitle, Block TheCancalEvent, Block TheConfirmEvent, bool animation);
    // The alert alone, not yet added to a view. An empty button title counts as none.
    static std::shared_ptr<CustomBouncedView> make(ui::Rect frame, const std::string& title,
        const std::string& Msg, const std::string& CancalBtTitle, const std::string& ConfirmBtTitle,
        Block TheCancalEvent, Block TheConfirmEvent, bool animation);

    CustomBouncedView(Key, ui::Rect frame, const std::string& title, const std::string& Msg,
        const std::string& CancalBtTitle, const std::string& ConfirmBtTitle);

    // Each runs its caller's event, if any, then hides the alert; without an event the alert stays.
    Block CancalBlock;
    Block ConfirmBlock;
    void Cancal();
    void Confirm();

    const std::shared_ptr<ui::View>& box() const { return box_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    // Null when the alert has no such button (a lone button without a title confirms).
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }

private:
    std::shared_ptr<ui::Button> addButton(const std::string& title, double x, double width);
    // What both buttons' blocks do around the caller's event.
    static Block buttonBlock(std::weak_ptr<CustomBouncedView> weak, Block event);

    std::shared_ptr<ui::View> box_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> confirmButton_;
    // The buttons end at the box's bottom, which a long message moves down.
    double buttonTop_ = 0;
    // Dropped 0.2 s after a button was tapped.
    std::shared_ptr<CustomBouncedView> self_;
};
