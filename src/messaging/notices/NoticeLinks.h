#pragma once

#include <string>
#include <string_view>

// Where a notice's link leads: at most one screen, with what it takes.
struct NoticeLink {
    enum class Kind { None, Web, Post, Points, Chat, Withdraw, Trade };
    Kind kind = Kind::None;
    // Web: the address; Post: the post id; Points: the currency id; Chat: the member id; Withdraw:
    // the withdrawal id; Trade: the order number.
    std::string first;
    // Points: the currency type; Chat: the member's name.
    std::string second;
    long long postId = 0;
};

// The facts the rules read besides the address.
struct NoticeLinkContext {
    // The community site's base address, ending in "/".
    std::string site;
    // The web shop's order page address.
    std::string shopOrderPage;
    // The app id and the full app kind ("tolvex_" + the app id).
    std::string appId;
    std::string appKind;
    // The member's id, for the shop's order page.
    std::string uid;
};

// The first rule that matches the address: the shop's order page, the app families (post, points,
// chat, withdraw, trade) under the site, any "http" address; else nothing.
NoticeLink noticeLinkFor(std::string_view url, const NoticeLinkContext& context);
// The context of the running client.
NoticeLinkContext currentNoticeLinkContext();
