#pragma once

#include "net/HttpClient.h"
#include "ui/AlertView.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

class ReportPostDelegate {
public:
    virtual ~ReportPostDelegate() = default;
    // The report's outcome, for a delegate that answers.
    virtual bool respondsToSetupReport() const { return false; }
    virtual void setupReport(bool /*success*/) { }
};

// Reports one post: asks the member for a reason in an alert and sends it. Its toasts appear on the
// delegate's screen. The caller keeps it until the alert is answered; the alert and the request hold
// it only while they run.
class ReportPost : public ui::AlertViewDelegate, public std::enable_shared_from_this<ReportPost> {
public:
    // `delegate` is the screen the toasts go to (a ui::ViewController).
    ReportPost(std::string postId, std::string postUid, std::string actKind,
        std::weak_ptr<ReportPostDelegate> delegate);

    std::string postId;
    std::string postUid;
    std::string actKind;
    std::weak_ptr<ReportPostDelegate> delegate;

    // A report whose toasts go to `screen` and whose outcome nobody hears.
    static std::shared_ptr<ReportPost> onScreen(std::string postId, std::string postUid, std::string actKind,
        std::weak_ptr<ui::ViewController> screen);

    // Logged out: the toast "请登录后再举报". Logged in: the reason alert.
    void startReport();
    // The same; the alert's answer reads the stored values, not these.
    void reportPostWithPostId(const std::string& postId, const std::string& postUid,
        const std::string& actKind, const std::weak_ptr<ReportPostDelegate>& delegate);
    // "确定" (0) sends a reason of two characters or more; "取消" (1) does nothing.
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

    const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

private:
    void toast(const std::string& text) const;

    // The screen of the toasts when it is not the delegate.
    std::weak_ptr<ui::ViewController> screen_;
    std::shared_ptr<ui::AlertView> alert_;
    net::HttpTask request_;
};
