#pragma once

#include "ui/Label.h"
#include "ui/ViewController.h"

#include "base/Json.h"
#include "base/Localized.h"

#include <string>

// The loader of a channel whose record is not cached yet: a spinner while it fetches the record, which
// it caches for the next opening; then it opens the home screen the record's kind selects. Pushed onto
// an existing stack it gives its place to the home; at the root of a presented navigation stack it
// pushes the home above itself and closes that stack when the member comes back to it.
class HNPTempViewController : public ui::ViewController {
public:
    explicit HNPTempViewController(std::string kindId = {})
        : kindId_(std::move(kindId))
    {
    }

    const std::string& kind_id() const { return kindId_; }
    // Set at the end of the first appearance: a later appearance is a return from the channel home.
    bool isDismissed() const { return dismiss_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The back button of a loader at the root of a stack (the link router's, or its own).
    static constexpr const char* kBackImage = wire("3.0-返回副本.png");
    // How far above the middle the message of a loader that stays begins.
    static constexpr double kMessageRise = 150;

    // Action of the back button: closes what was presented.
    void back();
    // Opens the home screen that the record's "k_status" selects; "未知频道" for an unknown kind.
    void PushByDict(const base::Json& dict);
    // The reply-cache key of the channel record.
    std::string pindaoHomeUrlCacherStr() const;
    // Sends the channel-record request.
    void request();

private:
    // The channel id sent and cached under; an absent id is channel "0".
    std::string channelId() const;
    // Closes the presented stack the loader is the root of; leaves a pushed loader alone.
    void closeIfRoot(bool animated);
    // Shows the bar, and a back button when the loader is the root of its stack and has none.
    void ensureWayBack();
    // The loader stays up: `message` in its middle, the record's channel name as its title.
    void showStaying(const std::string& message, const base::Json& record);

    std::string kindId_;
    bool dismiss_ = false;
    std::shared_ptr<ui::Label> messageLabel_;
};
