#pragma once

#include "models/channels/ChannelActions.h"
#include "models/channels/Interest.h"
#include "uikit/screens/KRViewController.h"

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>
#include <vector>

// Shown right after a new member registers, inside the login flow: the community's channels of
// interest as tiles, some chosen in advance. Skip follows the recommended ones, next the chosen ones;
// either way the choice goes into the followed-channel record and to the service, and the whole login
// flow closes.
class FollowGuideViewController : public KRViewController {
public:
    static constexpr const char* kIdentifier = "FollowGuideViewController";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<ui::Label>& largeLabel() const { return largeLabel_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<ui::Button>& skipBtn() const { return skipBtn_; }
    const std::vector<Interest>& interestsArray() const { return interestsArray_; }
    // The offered channels as the service sent them (objects only).
    const base::Json& defaultArray() const { return defaultArray_; }
    long long interestingCount() const { return interestingCount_; }

    // Asks for the offer (only when the bundle names an "app_kind").
    void requestPindao();
    // What the offer's reply does: keeps the offer and builds the tiles on the next loop turn, or, for a
    // refusal or a transport failure, says so and closes the login flow.
    void handleOfferReply(const ActionResult<channelactions::FollowOffers>& result);
    // One tile per offered channel, at most "size" of them.
    void getSubviews();
    // Follows the recommended channels, whatever was toggled, and saves them.
    void jumpBtn();
    // Follows the chosen tiles' channels, in the view's order, and saves them (possibly none).
    void nextStepBtn();
    // The two follows, each giving the entries to save.
    base::Json followRecommended();
    base::Json followChosen();
    // Saves the entries on the service; whatever the reply, tells the screens the login changed and
    // closes the login flow.
    void synchronizePdInfo(const base::Json& entries);

    // The save request's "list": {"list": entries} as JSON text.
    static std::string savedList(const base::Json& entries);

private:
    // Closes what the key window's root presents: the login flow.
    static void closeLoginFlow();
    void layoutButtons();

    std::shared_ptr<ui::Label> largeLabel_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Button> skipBtn_;
    std::vector<Interest> interestsArray_;
    base::Json defaultArray_ = base::Json::array();
    long long interestingCount_ = 0;
};
