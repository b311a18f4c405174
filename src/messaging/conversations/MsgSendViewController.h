#pragma once

#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

class MsgSendDelegate {
public:
    virtual ~MsgSendDelegate() = default;
    virtual void sendMsgSuccess(const std::string& msgId, const std::string& msg) = 0;
};

// Composes one private message to `uid`, shown as `name`, starting from the prepared `msg`.
class MsgSendViewController : public ui::ViewController {
public:
    std::string uid;
    std::string name;
    std::string msg;
    std::weak_ptr<MsgSendDelegate> delegate;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void cancel();
    // Sends the text; the send button is disabled while the request runs.
    void send();
    bool isSending() const { return sending_; }
    // Shows `name` in the title and `msg` in the text view.
    void showRecipient();

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

private:
    void close();
    void setSending(bool sending);

    std::shared_ptr<ui::TextView> textView_;
    bool sending_ = false;
};

// The private-message page in its own navigation controller: hands the recipient and the prepared
// text to its first page when it loads.
class MsgSendRootViewController : public ui::NavigationController {
public:
    static constexpr const char* kScene = "MsgSendRootViewController";

    MsgSendRootViewController();

    std::string uid;
    std::string name;
    std::string msg;

    void viewDidLoad() override;
};
