#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A system message's tagged content rewritten into the text a member reads, with the parts that link:
// the post's title, the buyer's name and the amount earned. Tags: 《[p:<post id>:<title>]》,
// [user:<id>:<name>] and [currency:…:…:<amount>积分]. A content that fits none of the forms, or a tag
// with fewer parts than are read, still shows no tag: each becomes its title, name or amount (the id
// when it has no more), linked, and an unknown tag its readable part. A tag inside another is read
// first, and the outer one then reads its text. Face codes stay. Linear in the content.
struct SysMsgLink {
    enum class Kind { Post, User, Amount };
    Kind kind = Kind::Post;
    // What links, where the tag stood; never empty.
    std::string text;
    // The post's or the member's id; empty for the amount.
    std::string id;
    // Where `text` stands in the rewritten text, in bytes: the same words elsewhere do not link.
    size_t at = 0;
};

struct SysMsgText {
    std::string text;
    // In the order they stand in the text, none overlapping.
    std::vector<SysMsgLink> links;
};

// `currency` is the community's currency name, shown after an amount in a message about a post.
SysMsgText rewriteSysMsg(std::string_view content, std::string_view currency);
