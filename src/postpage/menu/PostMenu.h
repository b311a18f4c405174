#pragma once

#include "postpage/menu/PostMoreBtnView.h"
#include "postpage/public/PostPageActions.h"
#include "uikit/controls/PostManagerView.h"

#include "ui/AlertView.h"

#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KrvUserPm;
class Pindao;
class Post;
class PostMoney;
class PostPageHost;

// The post page's more menu and moderation: which items the viewer gets and what each does, the
// post's flags and recommendation, deleting, moving, the template, editing and reporting the post. It
// answers the more menu's list, its alerts and the move and report sheets itself, as a part of its
// page: the page's reference keeps it.
class PostMenu : public PostMoreBtnViewDelegate, public PostManagerViewDelegate, public ui::AlertViewDelegate {
public:
    static constexpr long kDeletePostAlertTag = 1;
    // The slide request of a post without pictures offers to edit it first.
    static constexpr long kEditForSlideAlertTag = 189;

    // The visitors and buyers items open the money part's lists.
    PostMenu(PostPageHost& host, PostMoney& money);
    PostMenu(const PostMenu&) = delete;
    PostMenu& operator=(const PostMenu&) = delete;

    // The names of the post's flags.
    const std::vector<std::string>& flags() const { return flagArray_; }
    // Comments are off.
    bool commentsOff() const { return stopReply_; }
    bool isSlidePicture() const { return slidePicture_; }
    // The channel takes a posting template.
    bool offersTemplate() const { return showMubanBtn_; }
    // The channels the last move offered.
    const std::vector<std::shared_ptr<Pindao>>& movedChannels() const { return pindaoArrM_; }
    // The move or report sheet opened last, while it is up.
    std::shared_ptr<PostMoreBtnView> openSheet() const { return postMoreBtnView_.lock(); }

    // The post-info reply's flag names and slide state.
    void postRead(std::vector<std::string> flags, bool slidePicture);
    // The post is shown: channels of kinds 4 and 2 offer no template item; a channel not cached yet
    // does.
    void postShown();

    // What the more menu is chosen from, read off the page.
    struct MenuState {
        std::string viewerId;
        std::string authorId;
        // The channel the opener named; empty when it named none.
        std::string kindId;
        std::vector<std::string> flagArray;
        bool stopReply = false;
        bool slidePicture = false;
        bool showMubanBtn = false;
        bool hlink = false;
        bool fmChannel = false;
        bool buyGiftPostChannel = false;
        bool buyMoneyPostChannel = false;
        bool tjPost = false;
        bool tjTop = false;
        bool report = false;
        long kStatus = 0;
    };
    struct MenuItems {
        // Title keys, in the order shown (not yet localised).
        std::vector<std::string> keys;
        // The flag scan's verdict on comments: set once "禁止评论" is among the flags.
        bool stopReply = false;
    };
    // The items the viewer with `userPm` gets for `state`.
    static MenuItems menuItems(const KrvUserPm& userPm, const MenuState& state);
    // The pop-up list's image base name for a title key; empty for an unknown key.
    static std::string menuImage(const std::string& key);
    MenuState menuState() const;
    // The last permission reply of the member, shared by every post page; null until one is fetched.
    static std::shared_ptr<KrvUserPm>& sharedUserPm();
    // Asks for the member's permission; a successful answer fills the shared slot, then `then` runs
    // while the page lives.
    void fetchUserPm(std::function<void(const KrvUserPm&)> then);
    // Shows the more menu, asking for the permission first when none is held.
    void managerBtnClicked();
    // Builds the list from the record and shows it.
    void managerViewShow(const KrvUserPm& userPm);
    // A chosen title of the more menu.
    void menuTitleSelected(const std::string& title);
    // Sets or clears one flag; on success the names and comments state follow.
    void requestFlag(const std::string& postId, int32_t flag, bool set);
    void seHotCancel();
    void setRecommendPostTopWithType(int32_t type);
    void cannelRecommendPostTopWithType(int32_t type);
    void handleHotPostTop(const std::string& postId, int32_t topFlag);

    // The reasons the report sheet offers, in order.
    static const std::vector<std::string>& reportReasons();
    // "%@:%@" of a localised caption and the service's reason; a reply without one names the network.
    static std::string withReason(const std::string& caption, const std::string& msg);
    // Asks to confirm the deletion of the post.
    void delPostBtnClicked();
    // Deletes the post; the opener drops its row and the page closes.
    void delPost();
    // Offers the channels of the post's kind to move it to.
    void moveChannel();
    // Opens the move sheet with the offered channels, or says why there are none.
    void handleChannelKindReply(const ActionResult<postactions::MoveTargets>& result);
    // Makes the post its channel's posting template.
    void setupDoDur();
    // Opens the long-post composer on the post.
    void EditingSubject(
        const std::string& title, const std::string& content, const std::optional<std::string>& place);
    // Opens the report-reason sheet.
    void showReportSheet();
    // The report sheet's outcome: marks the shown post as reported.
    void setupReport(bool success);
    void postMoreBtnViewSelectedChannelId(
        PostMoreBtnView& view, const std::string& selectedChannelId) override;
    void postMoreBtnViewSelectedBtnArray(
        PostMoreBtnView& view, const std::vector<std::string>& selectedBtnArray) override;
    // The more menu's list: a chosen title.
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    // The confirmations of deleting the post and of editing it before a slide request.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;

private:
    // This part as its page's reference keeps it, for the sheets' weak delegates.
    std::shared_ptr<PostMenu> shared();
    const std::shared_ptr<Post>& post() const;

    PostPageHost& host_;
    PostMoney& money_;
    std::vector<std::string> flagArray_;
    bool stopReply_ = false;
    bool slidePicture_ = false;
    bool showMubanBtn_ = false;
    std::vector<std::shared_ptr<Pindao>> pindaoArrM_;
    std::weak_ptr<PostMoreBtnView> postMoreBtnView_;
};
