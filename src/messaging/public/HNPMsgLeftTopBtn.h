#pragma once

#include "base/Localized.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The navigation-bar message button: an envelope with a red dot shown while something is unread.
class HNPMsgLeftTopBtn : public ui::Button {
public:
    static constexpr const char* kImage = wire("3.0感知系统_消息.png");
    using LoginAction = std::function<void(const std::shared_ptr<ui::ViewController>& from)>;

    HNPMsgLeftTopBtn();
    static std::shared_ptr<HNPMsgLeftTopBtn> make();

    // Puts the button at the left of the screen's navigation bar. Its dot follows the unread
    // counters; a tap asks a visitor to log in through `toLogin` and pushes the message centre for a
    // member. The screen calls screenWillAppear() each time it is about to appear.
    static std::shared_ptr<HNPMsgLeftTopBtn> installOn(ui::ViewController& screen, LoginAction toLogin);
    // The button installed on the screen, if any.
    static std::shared_ptr<HNPMsgLeftTopBtn> of(ui::ViewController& screen);
    // Refreshes the dot and enables the button again after the message centre it opened is gone.
    static void screenWillAppear(ui::ViewController& screen);

    void refreshRedLabel();

    std::shared_ptr<ui::Label> redLabel() const { return redLabel_; }
    void setRedLabel(std::shared_ptr<ui::Label> label) { redLabel_ = std::move(label); }

private:
    void tapped(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<ui::Label> redLabel_;
    LoginAction toLogin_;
    base::ObserverToken msgObserver_;
};
