#pragma once

#include <memory>
#include <string>

class Post;
namespace ui {
class ViewController;
}

// What every part of the post page reads off the page it serves. A part lives exactly as long as its
// page and sends in the page's request scope, so its completions capture the part itself: they run
// only while the page lives.
class PostPageHost {
public:
    // "-1" once a request was made without an id.
    virtual const std::string& hostPostId() const = 0;
    // The loaded post; null before the first post-info reply.
    virtual const std::shared_ptr<Post>& hostPost() const = 0;
    // The page as a screen: the opener of routes, the anchor of toasts, the owner of the request scope.
    virtual ui::ViewController& hostController() = 0;
    virtual void hostToast(const std::string& text) = 0;

protected:
    ~PostPageHost() = default;
};
