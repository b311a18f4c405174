#pragma once

#include "postpage/public/PostPageActions.h"
#include "postpage/public/PostShareTableViewCell.h"

#include "core/net/ActionRequest.h"
#include "web/bridge/BridgeHandler.h"

#include <memory>
#include <optional>
#include <string>

class KRPostView;
class Post;
class PostPageHost;
class PostReplyList;
namespace ui {
class Button;
struct IndexPath;
class Label;
class TableView;
class TableViewCell;
class View;
class ViewController;
} // namespace ui

// The post page's sharing, praising and collecting: the share address, the share menu and its
// reward, the praisers on the share row and the bottom bar's collect button. The share row (section 0
// of the page's table) is its own, and answers it; the web bridge finds it through its page to hide it.
class PostSharing : public PostShareTableViewCellDelegate, public web::BridgeShareHiding {
public:
    // The first reply row draws the line a hidden share row drew.
    PostSharing(PostPageHost& host, const PostReplyList& replies);
    PostSharing(const PostSharing&) = delete;
    PostSharing& operator=(const PostSharing&) = delete;

    // The service's share address once asked for (a fallback when it gave none); empty before.
    const std::string& serviceShareUrl() const { return shareUrl_; }
    // A web-page post's share description, from the post-info reply.
    const std::string& webPageShareDesc() const { return hlinkShareDesc_; }
    // The post-info reply said the post is a web page, shared with this description.
    void postIsWebPage(std::string shareDesc) { hlinkShareDesc_ = std::move(shareDesc); }
    // The praise controls of the current share row.
    const std::shared_ptr<ui::Label>& praiseCountLabel() const { return prizeCountLabel_; }
    const std::shared_ptr<ui::Button>& praiseButton() const { return prizeCountBtn_; }

    // ---- The share row ----
    // Section 0's one row: the share row, hidden while the web page asks so.
    std::shared_ptr<ui::TableViewCell> cell(ui::TableView& tableView);
    double rowHeight() const { return hideShare_ ? 0.1 : 50; }
    std::shared_ptr<PostShareTableViewCell> shareCell() const { return shareCell_.lock(); }
    bool isHideShare() const { return hideShare_; }
    void setHideShare(bool value) override { hideShare_ = value; }
    // Hides the share row when the hide-share flag is set; nothing otherwise.
    void hideShareCell() override;
    bool isShareCellHidden() const { return shareCellHidden_; }
    // The share row's calls: praising, a sheet's share (tag 2), and each finished share.
    void ClickThinkGoodBtn(ui::Button& button, ui::Label&) override { praiseTapped(button); }
    bool respondsToClickThinkGoodBtn() const override { return true; }
    void shareBMoreBtn(ui::View& sender) override;
    void showHUD(bool success) override;

    // The post's title, or "标题" for an untitled post.
    std::string postTitle() const;
    static std::string titleOf(const std::shared_ptr<Post>& post);
    // A web-page post's share description, else the header's plain texts joined.
    std::string desc() const;
    // The share address: the service's, else the post's page on the community site.
    std::string url() const;
    // The post's page on the community site; the id goes in as one path segment.
    static std::string fallbackShareUrl(const std::string& postId);
    // The shared text: "描述//" and the description, cut after 80 characters and followed by the address.
    static std::string shareText(const std::string& desc, const std::string& shareUrl);

    // Asks once per page for the share address.
    void getShareUrl();
    // The service's address, or the page's own when it names none or did not answer.
    void handleShareUrlReply(const ActionResult<std::string>& result);
    // Refreshes the share row with the share data.
    void showShareView();
    // Keeps the post's channel record for the channel opener when it is not one of the known kinds.
    void cachePindaoKind();

    void requestPraise();
    void handlePraisersReply(const ActionResult<std::vector<std::string>>& result);
    // The share row's praise button.
    void praiseTapped(ui::Button& button);

    // The bottom bar's share, collect and cancel-the-collection titles; false for any other title.
    bool barTitleSelected(const std::string& title, ui::Button& sender);
    // Shares once the share address is known (asking for it first when needed); the menu points at
    // `anchor`.
    void sharePost(const std::shared_ptr<ui::View>& anchor);
    // Opens the share menu with the post's picture, text, title and address.
    void shareBtnClicked(const std::shared_ptr<ui::View>& anchor);
    static void viewOnWillDisplay(ui::ViewController& editor, long shareType);
    // Reports a share to the service and shows the points and experience it earned.
    void showMsgWithExpAndPoints();
    void handleShareRewardReply(const ActionResult<postactions::ShareReward>& result);

private:
    // This part as its page's reference keeps it, for the row's weak delegate.
    std::shared_ptr<PostSharing> shared();

    PostPageHost& host_;
    const PostReplyList& replies_;
    std::string shareUrl_;
    std::string hlinkShareDesc_;
    std::shared_ptr<ui::Label> prizeCountLabel_;
    std::shared_ptr<ui::Button> prizeCountBtn_;
    bool hideShare_ = false;
    bool shareCellHidden_ = false;
    std::weak_ptr<PostShareTableViewCell> shareCell_;
    bool shareUrlAsked_ = false;
    // A share tapped before the share address arrived waits for it; only the last tap's anchor.
    bool shareWaiting_ = false;
    std::weak_ptr<ui::View> shareAnchor_;
    // Kept for share rows made after the praisers arrived.
    std::optional<long> praiserCount_;
    bool praisedByReader_ = false;
};
