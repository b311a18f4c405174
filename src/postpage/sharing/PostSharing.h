#pragma once

#include "postpage/public/PostPageActions.h"

#include "core/net/ActionRequest.h"

#include <memory>
#include <optional>
#include <string>

class KRPostView;
class Post;
class PostPageHost;
class PostShareTableViewCell;
namespace ui {
class Button;
class Label;
class View;
class ViewController;
} // namespace ui

// What the sharing part asks of its page beyond the common host.
class PostSharingPage {
public:
    // The header, whose plain texts describe a post; null before it is made.
    virtual std::shared_ptr<KRPostView> sharingHeader() const = 0;
    // The post is a web page: its description is the one the post-info reply gave.
    virtual bool sharingLinkPost() const = 0;
    // The share row while the table shows one.
    virtual std::shared_ptr<PostShareTableViewCell> sharingRow() const = 0;

protected:
    ~PostSharingPage() = default;
};

// The post page's sharing, praising and collecting: the share address, the share menu and its
// reward, the praisers on the share row and the bottom bar's collect button.
class PostSharing {
public:
    PostSharing(PostPageHost& host, PostSharingPage& page);
    PostSharing(const PostSharing&) = delete;
    PostSharing& operator=(const PostSharing&) = delete;

    // The service's share address once asked for (a fallback when it gave none); empty before.
    std::string shareUrl;
    // A web-page post's share description, from the post-info reply.
    std::string hlinkShareDesc;
    // The praise controls of the current share row.
    std::shared_ptr<ui::Label> prizeCountLabel;
    std::shared_ptr<ui::Button> prizeCountBtn;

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
    // Replies, also a transport failure's user info (no "ret").
    void handleShareUrlReply(const base::Json& reply);
    // Refreshes the share row with the share data.
    void showShareView();
    // Keeps the post's channel record for the channel opener when it is not one of the known kinds.
    void cachePindaoKind();

    void requestPraise();
    void handlePraisersReply(const ActionResult<std::vector<std::string>>& result);
    // Puts the last praisers' count and the reader's praise onto a new share row.
    void applyPraisers();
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
    // A share made by the share row itself.
    void showHUD(bool success);

private:
    PostPageHost& host_;
    PostSharingPage& page_;
    bool shareUrlAsked_ = false;
    // A share tapped before the share address arrived waits for it; only the last tap's anchor.
    bool shareWaiting_ = false;
    std::weak_ptr<ui::View> shareAnchor_;
    // Kept for share rows made after the praisers arrived.
    std::optional<long> praiserCount_;
    bool praisedByReader_ = false;
};
