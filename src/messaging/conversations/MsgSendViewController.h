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

// One private message: to `uid`, shown as `name`, starting from the prepared `msg`.
struct MsgSendParams {
    std::string uid;
    std::string name;
    std::string msg;
    std::weak_ptr<MsgSendDelegate> delegate;
};

// Composes one private message.
class MsgSendViewController : public ui::ViewController {
public:
    explicit MsgSendViewController(MsgSendParams params);
    const MsgSendParams& params() const { return params_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void cancel();
    // Sends the text; the send button is disabled while the request runs.
    void send();
    bool isSending() const { return sending_; }

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

private:
    // Shows `name` in the title and `msg` in the text view.
    void showRecipient();
    void close();
    void setSending(bool sending);

    MsgSendParams params_;
    std::shared_ptr<ui::TextView> textView_;
    bool sending_ = false;
};

// The private-message page in its own navigation controller.
class MsgSendRootViewController : public ui::NavigationController {
public:
    static constexpr const char* kScene = "MsgSendRootViewController";

    explicit MsgSendRootViewController(MsgSendParams params);
};
