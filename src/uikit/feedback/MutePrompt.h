#pragma once

#include "uikit/feedback/MuteDialog.h"

#include "base/RunLoop.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The mute dialog as a list screen runs it: the screen dims while it is open, "确定" has the screen
// send the mute for the chosen duration, and the reply either shows the service's text over the
// screen for a second and then closes the dialog, or leaves it open under an alert for another try.
class MutePrompt {
public:
    // The press on `screen`'s rows that asks for a mute: a long press of `seconds` on `table`, with
    // `screen` as its delegate, that runs `pressed` while the screen lives.
    static std::shared_ptr<ui::GestureRecognizer> watchPresses(ui::ViewController& screen, ui::View& table,
        double seconds, std::function<void(ui::GestureRecognizer& recognizer)> pressed);
    // Opens the dialog for member `name` over `screen`, `onOk` for "确定" while the screen lives; a
    // second opening replaces the first dialog.
    void open(ui::ViewController& screen, const std::string& name, std::function<void()> onOk);
    // Minutes of the chosen duration; one day when none is chosen or the dialog is closed.
    int64_t minutes() const;
    // The mute was done: `text` over the screen for a second, then the dialog closes.
    void done(const std::string& text);
    // The mute was refused: an alert titled `text`, and the dialog stays for another try.
    static void refused(const std::string& text);
    // Closes the dialog and lifts the screen's dimming.
    void close();

    // The dialog while it is open, else null.
    const std::shared_ptr<MuteDialog>& dialog() const { return dialog_; }

private:
    std::weak_ptr<ui::ViewController> screen_;
    std::shared_ptr<MuteDialog> dialog_;
    base::Timer closeTimer_;
};
