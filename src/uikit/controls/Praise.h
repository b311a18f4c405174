#pragma once

#include "ui/View.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// Short messages over a view: text toasts on the progress HUD and the score toast's rising badges.
class Praise {
public:
    // A one-line text toast for 1.5 s.
    static void hudShowTextOnly(const std::string& text, const std::shared_ptr<ui::View>& view);
    // The same on the screen's navigation controller's view; nothing without one.
    static void hudShowTextOnly(const std::string& text, const std::shared_ptr<ui::ViewController>& delegate);
    // The same toast of words the service or a member wrote (a reply's message after a file's name),
    // which read as written in every language: its label's role is kWrittenRole.
    static void hudShowWrittenText(const std::string& text, const std::shared_ptr<ui::View>& view);
    static constexpr const char* kWrittenRole = "toast-written";
    // A multi-line toast in a smaller text for 2.5 s.
    static void hudShowExpOnly(const std::string& text, const std::shared_ptr<ui::View>& view);
    // The message badge now, then the points and experience badges 1.5 s apart (those below 1 are
    // skipped).
    static void hudShowMessege(const std::string& message, const std::string& point, const std::string& exp,
        const std::shared_ptr<ui::View>& view);
    // One step of the score toast, sent by its timer.
    static void showTipLabel();

    // Kept as a praise record; nothing reads them.
    std::string support_id;
    std::string be_praised_uid;
    std::string praise_kind;
};
