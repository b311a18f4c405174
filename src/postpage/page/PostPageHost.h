#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class KRPostView;
class Post;
class applyModel;
namespace ui {
class TableView;
class ViewController;
} // namespace ui

// What the parts of the post page read off the page they serve: the page's state is private, and
// this is the one way to it. A part lives exactly as long as its page and sends in the page's
// request scope, so its completions capture the part itself: they run only while the page lives.
class PostPageHost {
public:
    // "-1" once a request was made without an id.
    virtual const std::string& hostPostId() const = 0;
    // The loaded post; null before the first post-info reply.
    virtual const std::shared_ptr<Post>& hostPost() const = 0;
    // The page as a screen: the opener of routes, the anchor of toasts, the owner of the request scope.
    virtual ui::ViewController& hostController() = 0;
    virtual void hostToast(const std::string& text) = 0;
    // The page's table; null before the page's view loaded.
    virtual std::shared_ptr<ui::TableView> hostTable() const = 0;
    // The header, made on first need.
    virtual const std::shared_ptr<KRPostView>& hostHeader() = 0;
    // The header while it is made; null before.
    virtual std::shared_ptr<KRPostView> hostMadeHeader() const = 0;
    // The header changed its height: the table takes it again.
    virtual void hostHeaderChanged() = 0;
    // Loads the post again through the pull-down header.
    virtual void hostReload() = 0;
    // Shows another post on this page (the music bar's previous and next).
    virtual void hostLoadPost(const std::string& postId) = 0;
    // The page sits on a composer's presented stack: the swipe back stays off.
    virtual bool hostOnComposerStack() const = 0;

    // What the page knows of the post's channel, from its opener and the post-info reply.
    struct Channel {
        // The channel the opener named; empty when it named none.
        std::string kindId;
        bool buyGiftPostChannel = false;
        bool buyMoneyPostChannel = false;
        bool fmChannel = false;
        // The post is a web page.
        bool linkPost = false;
        // Opened from a certification channel's list.
        bool certificationChannel = false;
    };
    virtual Channel hostChannel() const = 0;
    // The page was opened on an application, or a channel notice; the post's review state.
    struct Review {
        std::shared_ptr<applyModel> application;
        bool notice = false;
        int32_t authStatus = 0;
    };
    virtual Review hostReview() const = 0;
    // The reader's right in the post's channel: -1 until the post's reply says otherwise.
    virtual int32_t hostPm() const = 0;
    // The author posted anonymously.
    virtual bool hostAnonymousAuthor() const = 0;
    // The share row is hidden (the web page asked so).
    virtual bool hostShareHidden() const = 0;

    // The caption the rewarders' label keeps instead of their count (a review's), given the label's
    // current text; none shows the count.
    virtual std::optional<std::string> hostReviewCaption(const std::string& current) const = 0;
    // A reward tap that reviews instead: true when the page took it.
    virtual bool hostPrizeTapReviews() = 0;
    // The post was deleted: the opener drops its row and the page closes.
    virtual void hostPostDeleted() = 0;

protected:
    ~PostPageHost() = default;
};
