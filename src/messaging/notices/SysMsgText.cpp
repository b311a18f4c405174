#include "messaging/notices/SysMsgText.h"

#include <optional>

namespace {

constexpr std::string_view kPostBegin = "《[";
constexpr std::string_view kPostEnd = "]》";
constexpr std::string_view kUserBegin = "[user";
constexpr std::string_view kCurrencyBegin = "[currency";
constexpr std::string_view kCurrencyEnd = "积分]";

std::vector<std::string_view> split(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(
            text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            return parts;
        start = colon + 1;
    }
}

// A tag between `begin` and `end` (positions of their texts) with at least `needed` parts; the parts
// are taken from its first bracket on.
std::optional<std::vector<std::string_view>> tagParts(
    std::string_view content, size_t bracket, size_t end, size_t needed)
{
    if (bracket == std::string_view::npos || end == std::string_view::npos || end < bracket)
        return std::nullopt;
    auto parts = split(content.substr(bracket, end - bracket));
    if (parts.size() < needed)
        return std::nullopt;
    return parts;
}

void link(SysMsgText& out, SysMsgLink::Kind kind, std::string text, std::string_view id)
{
    if (!text.empty())
        out.links.push_back({kind, std::move(text), std::string(id)});
}

} // namespace

SysMsgText rewriteSysMsg(std::string_view content, std::string_view currency)
{
    SysMsgText out;
    const size_t postBegin = content.find(kPostBegin);
    const size_t postEnd = content.find(kPostEnd);
    const bool hasPost = postBegin != std::string_view::npos && postEnd != std::string_view::npos
        && postEnd >= postBegin + kPostBegin.size();
    const size_t currencyBegin = content.rfind(kCurrencyBegin);
    const size_t currencyEnd = content.rfind(kCurrencyEnd);
    const bool hasCurrency = currencyBegin != std::string_view::npos && currencyEnd != std::string_view::npos
        && currencyEnd > currencyBegin;

    if (!hasPost) {
        // Form B: an amount alone.
        auto parts = hasCurrency ? tagParts(content, currencyBegin + 1, currencyEnd, 4) : std::nullopt;
        if (!parts) {
            out.text = content;
            return out;
        }
        const std::string amount((*parts)[3]);
        out.text = std::string(content.substr(0, currencyBegin)) + amount;
        link(out, SysMsgLink::Kind::Amount, amount, {});
        return out;
    }

    auto post = tagParts(content, postBegin + kPostBegin.size(), postEnd, 3);
    if (!post) {
        out.text = content;
        return out;
    }
    const std::string_view prefix = content.substr(0, postBegin);
    const size_t restAt = postEnd + kPostEnd.size();
    const std::string_view rest = content.substr(restAt);
    const std::string_view postId = (*post)[1];
    const std::string title((*post)[2]);

    const size_t userBegin = content.find(kUserBegin, restAt);
    const size_t userEnd = content.find(']', restAt);
    const bool hasUser
        = userBegin != std::string_view::npos && userEnd != std::string_view::npos && userEnd > userBegin;
    const bool currencyInRest = hasCurrency && currencyBegin >= restAt;

    std::optional<std::vector<std::string_view>> user;
    if (hasUser && !(user = tagParts(content, userBegin + 1, userEnd, 3))) {
        out.text = content;
        return out;
    }
    std::optional<std::vector<std::string_view>> amountParts;
    if (currencyInRest && !(amountParts = tagParts(content, currencyBegin + 1, currencyEnd, 4))) {
        out.text = content;
        return out;
    }
    const std::string head = std::string(prefix) + "《" + title + "》";
    const std::string amount
        = amountParts ? std::string((*amountParts)[3]) + std::string(currency) : std::string();

    if (user && amountParts) {
        const std::string name((*user)[2]);
        out.text = head + "被" + name + "购买，获得 " + amount;
        link(out, SysMsgLink::Kind::Post, title, postId);
        link(out, SysMsgLink::Kind::User, name, (*user)[1]);
        link(out, SysMsgLink::Kind::Amount, amount, {});
    } else if (user) {
        // The member reads the name where the tag stood, never the tag itself.
        const std::string name((*user)[2]);
        out.text = head + std::string(content.substr(restAt, userBegin - restAt)) + name
            + std::string(content.substr(userEnd + 1));
        link(out, SysMsgLink::Kind::Post, title, postId);
        link(out, SysMsgLink::Kind::User, name, (*user)[1]);
    } else if (amountParts) {
        out.text = head + std::string(content.substr(restAt, currencyBegin - restAt)) + " " + amount;
        link(out, SysMsgLink::Kind::Post, title, postId);
        link(out, SysMsgLink::Kind::Amount, amount, {});
    } else {
        out.text = head + std::string(rest);
        link(out, SysMsgLink::Kind::Post, title, postId);
    }
    return out;
}
