#pragma once

#include <string>
#include <string_view>
#include <vector>

// A system message's tagged content rewritten into the text a member reads, with the parts that link:
// the post's title, the buyer's name and the amount earned. Tags: 《[p:<post id>:<title>]》,
// [user:<id>:<name>] and [currency:…:…:<amount>积分]. A content that fits none of the forms, or a tag
// with fewer parts than are read, still shows no tag: each becomes its title, name or amount (the id
// when it has no more), linked, and an unknown tag its readable part. Face codes stay.
struct SysMsgLink {
    enum class Kind { Post, User, Amount };
    Kind kind = Kind::Post;
    // Every occurrence of it in the text links; never empty.
    std::string text;
    // The post's or the member's id; empty for the amount.
    std::string id;
};

struct SysMsgText {
    std::string text;
    std::vector<SysMsgLink> links;
};

// `currency` is the community's currency name, shown after an amount in a message about a post.
SysMsgText rewriteSysMsg(std::string_view content, std::string_view currency);
