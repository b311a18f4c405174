#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The channel block of the channel homes' headers (the list-style and the collection-style homes):
// what it shows of a channel record, and its follow button. Each header lays the block out itself;
// what it shows and how the follow button behaves is decided here once.
//
// The follow button of a header is selected while the channel is NOT followed ("关注"), and not
// selected while it is followed ("已关注").
namespace channelheader {

// What the block shows of a channel record (null before one arrived).
struct Block {
    // "kind", or the localised "默认频道" when the record has none.
    std::string name;
    // "img_id" as an integer; 0 when missing.
    long long imageId = 0;
    // Short count texts of "post_num" (total) and "today_num" (today).
    std::string totalPosts;
    std::string todayPosts;
};
Block blockOf(const base::Json& record);

// Whether the current member's followed-channel record holds the channel.
bool isFollowed(const std::string& pindaoId);

// The channel picture as the button's background: width 120, "chanel_picture_new.png" until loaded.
void loadPicture(ui::Button& button, long long imageId);

// A follow button: 12-point title, "已关注" grey when not selected, "关注" in the theme colour when
// selected, rounded 1-point border in the theme colour; not selected. The caller wires its tap.
// `frame` is its narrowest: a language's longer word widens it leftwards, keeping its right edge.
std::shared_ptr<ui::Button> makeFollowButton(const ui::Rect& frame);
// The order title of a home's navigation bar, in a title view `barWidth` wide: the button as wide as
// its words (at least `minimumWidth`), centred, with room left for the arrow after the words; words
// wider still shrink. Called again whenever the title changes.
void placeOrderTitle(ui::Button& title, ui::View& arrow, double barWidth, double minimumWidth);

// Shows the followed (not selected, grey border) or not followed (selected, theme border) look.
void showFollowed(ui::Button& button, bool followed);

enum class Tap {
    AskedToLogIn, // a visitor: the login page was shown over the host, nothing changed
    Ignored, // a follow before the channel record arrived
    Followed,
    Unfollowed,
};
// The follow button's tap. A member follows (needs `record`, not null) or unfollows the channel in
// the local followed-channel record; the button shows its new state at once, and a change the
// record accepted schedules the upload. `host` is the screen the login page is shown over.
Tap toggleFollow(ui::Button& button, const base::Json& record, const std::string& pindaoId,
    const std::shared_ptr<ui::ViewController>& host);

} // namespace channelheader
