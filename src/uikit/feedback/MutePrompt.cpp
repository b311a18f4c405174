/*
 * Ties one mute dialog to the screen it was opened over. Opening dims the screen and closing
 * restores it, with the screen held weakly so that the prompt never keeps it alive. The caller
 * sends the mute from its confirm block, then reports back through done() or refused(); the latter
 * touches no state here.
 */
#include "uikit/feedback/MutePrompt.h"

#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"

#include "ui/LongPressGestureRecognizer.h"
#include "ui/ViewController.h"

std::shared_ptr<ui::GestureRecognizer> MutePrompt::watchPresses(ui::ViewController& screen, ui::View& table,
    double seconds, std::function<void(ui::GestureRecognizer& recognizer)> pressed)
{
    auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress->minimumPressDuration = seconds;
    longPress->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(screen.sharedController()));
    const std::weak_ptr<ui::ViewController> weak = screen.sharedController();
    longPress->addTarget([weak, pressed = std::move(pressed)](ui::GestureRecognizer& recognizer) {
        if (weak.lock() && pressed)
            pressed(recognizer);
    });
    table.addGestureRecognizer(longPress);
    return longPress;
}

void MutePrompt::open(ui::ViewController& screen, const std::string& name, std::function<void()> onOk)
{
    // Closing first restores the earlier screen's alpha; once screen_ is overwritten, nothing here
    // could undim it.
    if (dialog_)
        close();
    screen_ = screen.sharedController();
    screen.view()->setAlpha(0.5);
    // The dialog's window may outlive the screen: its buttons act only while the screen that holds
    // this prompt lives.
    const std::weak_ptr<ui::ViewController> weak = screen_;
    dialog_ = MuteDialog::make(
        name,
        [weak, onOk = std::move(onOk)] {
            if (weak.lock() && onOk)
                onOk();
        },
        [this, weak] {
            if (weak.lock())
                close();
        });
    dialog_->show();
}

int64_t MutePrompt::minutes() const
{
    return dialog_ ? dialog_->getMinuteBySelectTag() : MuteDialog::kDurations[0].minutes;
}

void MutePrompt::done(const std::string& text)
{
    if (auto screen = screen_.lock())
        HudUtil::showTextDialog(text, screen->view(), 1);
    // The dialog stays open during this second, so minutes() still answers with the chosen
    // duration.
    closeTimer_ = base::RunLoop::main().schedule(1.0, false, [this] { close(); });
}

void MutePrompt::refused(const std::string& text)
{
    BrintUtil::showMsg("", text);
}

void MutePrompt::close()
{
    if (auto screen = screen_.lock())
        screen->view()->setAlpha(1);
    // Moving the dialog out makes dialog() null before its window closes, and the local keeps it
    // alive through the call.
    if (auto dialog = std::move(dialog_))
        dialog->close();
}
