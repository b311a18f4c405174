#pragma once

#include "composer/ComposerRequests.h"

#include "base/Json.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

#include <memory>
#include <optional>
#include <string>

class PaidStepChoosing;
class PaidStepHost;
class PaidStepPreviews;

// The paid step's send: the bar's send button, the checks before a send, then a new post or an edit,
// or the hand-over to the background send while attached files still upload. A published post opens
// its page and the opener's draft goes. A part of its step: it reads the price, count and summary off
// the choosing part and the previews' tags off the previews part.
class PaidStepSending {
public:
    // A second tap within this many seconds sends nothing.
    static constexpr double kSendTapInterval = 2.0;

    PaidStepSending(PaidStepHost& host, PaidStepChoosing& choosing, PaidStepPreviews& previews);
    PaidStepSending(const PaidStepSending&) = delete;
    PaidStepSending& operator=(const PaidStepSending&) = delete;

    // Makes the bar's send button ("发表", "更新" for an edit), as wide as its word; the step puts it in
    // its bar.
    void load(bool wide);
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<ui::BarButtonItem>& sendItem() const { return sendItem_; }

    void sendPost();

private:
    std::shared_ptr<PaidStepSending> shared();
    base::Json newPostParameters(
        const std::string& summary, const std::string& price, const std::string& tags) const;
    base::Json editParameters(
        const std::string& summary, const std::string& price, const std::string& tags) const;
    // Posts to `action` under the progress; the answer goes to `onAnswer` while the step lives.
    void send(const std::string& action, const base::Json& parameters,
        void (PaidStepSending::*onAnswer)(const publish_requests::PublishAnswer&));
    void publishEnded(const publish_requests::PublishAnswer& answer);
    void editEnded(const publish_requests::PublishAnswer& answer);
    void handOver(const base::Json& parameters);
    void setSendEnabled(bool enabled);
    void removeOpenerDraft();

    PaidStepHost& host_;
    PaidStepChoosing& choosing_;
    PaidStepPreviews& previews_;
    std::shared_ptr<ui::Button> sendButton_;
    std::shared_ptr<ui::BarButtonItem> sendItem_;
    std::optional<double> lastSendTap_;
};
