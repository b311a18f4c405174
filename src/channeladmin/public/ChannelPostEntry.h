#pragma once

#include "base/Json.h"

#include <memory>
#include <string>

class Post;
namespace ui {
class ViewController;
}

// The new-post entry of the channel homes and the certification channel page: the composer opens
// with the channel chosen, on the channel's posting template when the member keeps no draft.
class ChannelPostEntry {
public:
    struct Channel {
        std::string kindId;
        // The channel record shown by the home (its "kind" names the channel, "k_status" its kinds);
        // null when none is shown yet.
        base::Json record;
        bool buyMoneyPostChannel = false;
        bool buyGiftPostChannel = false;
        // The circle home: no template for "k_status" 4, which posts through the voice composer, and
        // the paid flags and the "发帖" title go to the composer.
        bool circleHome = false;
        // The plain composer's title; empty: the localised "发帖".
        std::string composerTitle;
        // The record's "k_status" goes with the plain composer's channel.
        bool passesKinds = false;
    };

    // Login first; then the progress HUD and, without a stored draft ("arraycount" 0), the template
    // request (in `host`'s request scope), else the composer at once.
    static void clickedCreatePostBtn(ui::ViewController& host, const Channel& channel);
    // The composer without a template, presented over `host` in a navigation controller.
    static void creatPost(ui::ViewController& host, const Channel& channel);

    // The composer to open: the template is asked only without a stored draft ("arraycount" 0 or
    // absent) and, on the circle home, not for a channel whose "k_status" is exactly 4.
    static bool asksTemplate(long arraycount, bool circleHome, const base::Json& record);
    // A circle channel whose record's "k_status" is exactly 4 posts through the voice composer.
    static bool usesVoiceComposer(const base::Json& record);
    // The post a successful template reply opens the composer on: "xid" and "xlen" both 1 or more
    // and "xkind" "audio" append "\n[yy:<xid>:<xlen>]\n" to the content (xkind emptied, xid and xlen
    // removed); each attachment tag's "file_name_<id>" of "file_info" goes into
    // AttachmentParameterDic.
    static std::shared_ptr<Post> templatePost(const base::Json& reply);
    // The record `templatePost` builds its post from: the reply with the voice clip moved into the
    // content.
    static base::Json templateRecord(const base::Json& reply);
};
