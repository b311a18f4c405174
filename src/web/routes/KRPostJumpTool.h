#pragma once

#include "web/routes/PostpageRoutes.h"

#include "base/Json.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Opens a list entry: the post page, or the community-site page of an entry that carries a web
// address; also what an advertisement or a scanned address names. Pages are pushed, animated, on
// the showing screen's navigation controller, without the tab bar. The row index and the delegate
// go to the post page, which hands the post's new counts back to that row.
class KRPostJumpTool {
public:
    using Screen = std::shared_ptr<ui::ViewController>;
    using Delegate = std::weak_ptr<PostViewControllerDelegate>;

    // The web-address rule of list entries: the address begins with "http" (so "https" too), case
    // and all.
    static bool isWebAddress(const std::string& url);

    static void intoPostPage(const std::string& postId, long index, Delegate delegate, const Screen& vc);
    static void intoPostPage(const std::string& postId, const std::string& kindId, long index,
        Delegate delegate, const Screen& vc);
    static void intoWebPage(const std::string& url, const Screen& vc);

    // A web address opens the site page, anything else the post page.
    static void intoPage(const std::string& postId, long index, Delegate delegate, const Screen& vc,
        const std::string& urlStr);
    static void intoPage(const std::string& postId, const std::string& kindId, long index, Delegate delegate,
        const Screen& vc, const std::string& urlStr);
    // The channel sells posts for currency or for points.
    static void intoPage(const std::string& postId, const std::string& kindId, long index, Delegate delegate,
        const Screen& vc, const std::string& urlStr, bool buyMoneyPost, bool buyGiftPost);
    // The post belongs to an audio channel.
    static void intoPageFMPost(const std::string& postId, const std::string& kindId, long index,
        Delegate delegate, const Screen& vc, const std::string& urlStr, bool FMPost);

    // A community-site channel address ("bbs/", the app kind, "/channel/", then an id of two or more
    // characters) opens that channel, its post form the post page (a shorter id opens nothing), any
    // other "http" address the in-app browser; each is presented over `vc`. False when the address
    // opens nothing.
    static bool intoAdPageWithUrlStr(const std::string& url, const Screen& vc);

private:
    static void openPostPage(base::Json parameters, Delegate delegate, const Screen& vc);
};
