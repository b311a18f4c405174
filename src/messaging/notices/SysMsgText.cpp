#include "messaging/notices/SysMsgText.h"

#include "base/Localized.h"
#include "base/WholeNumber.h"

#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"

#include <optional>

namespace {

constexpr std::string_view kPostBegin = "《[";
constexpr std::string_view kPostEnd = "]》";
constexpr std::string_view kUserBegin = "[user";
constexpr std::string_view kCurrencyBegin = "[currency";
constexpr std::string_view kCurrencyEnd = wire("积分]"); // the service's tag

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

// The parts from `from` on, joined back with their colons (a name or a title may hold one).
std::string joinedFrom(const std::vector<std::string_view>& parts, size_t from)
{
    std::string joined;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from)
            joined += ':';
        joined += parts[i];
    }
    return joined;
}

// What a member reads for one tag's body (the text between its brackets), linked where it names a
// post, a member or an amount. A face code stays as it is; an unknown tag gives its readable part:
// its last part after the kind that is more than an id, or its whole text when it has no parts.
void appendTag(SysMsgText& out, std::string_view body, std::string_view currency)
{
    if (body.size() >= 2 && body.front() == 'f' && base::onlyDigits(body.substr(1))) {
        out.text += '[';
        out.text += body;
        out.text += ']';
        return;
    }
    const std::vector<std::string_view> parts = split(body);
    const std::string_view kind = parts.front();
    const std::string_view id = parts.size() > 1 ? parts[1] : std::string_view();
    if ((kind == "p" || kind == "user") && !id.empty()) {
        std::string shown = joinedFrom(parts, 2);
        if (shown.empty())
            shown = id;
        out.text += shown;
        link(out, kind == "p" ? SysMsgLink::Kind::Post : SysMsgLink::Kind::User, shown, id);
        return;
    }
    if (kind == "currency" && parts.size() > 1) {
        std::string_view amount = parts.back();
        if (amount.ends_with(wire("积分")))
            amount.remove_suffix(std::string_view(wire("积分")).size());
        if (!amount.empty()) {
            const std::string shown = std::string(amount) + std::string(currency);
            out.text += shown;
            link(out, SysMsgLink::Kind::Amount, shown, {});
            return;
        }
    }
    if (parts.size() == 1) {
        out.text += body;
        return;
    }
    for (size_t i = parts.size() - 1; i > 0; --i)
        if (!parts[i].empty() && !base::onlyDigits(parts[i])) {
            out.text += parts[i];
            return;
        }
}

// Appends `text` with every bracketed tag in it rewritten as the member reads it; a "[" with no "]"
// after it is plain text.
void appendReadable(SysMsgText& out, std::string_view text, std::string_view currency)
{
    while (!text.empty()) {
        const size_t open = text.find('[');
        const size_t close = open == std::string_view::npos ? open : text.find(']', open);
        if (close == std::string_view::npos) {
            out.text += text;
            return;
        }
        // The innermost tag: a "[" inside a tag's text is the text's, not the tag's.
        const size_t start = text.rfind('[', close);
        out.text += text.substr(0, start);
        appendTag(out, text.substr(start + 1, close - start - 1), currency);
        text.remove_prefix(close + 1);
    }
}

SysMsgText readable(std::string_view content, std::string_view currency)
{
    SysMsgText out;
    appendReadable(out, content, currency);
    return out;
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
        if (!parts)
            return readable(content, currency);
        const std::string amount((*parts)[3]);
        appendReadable(out, content.substr(0, currencyBegin), currency);
        out.text += amount;
        link(out, SysMsgLink::Kind::Amount, amount, {});
        return out;
    }

    // Only a tag of the kind "p" in the title's brackets names a post.
    auto post = tagParts(content, postBegin + kPostBegin.size(), postEnd, 3);
    if (!post || (*post)[0] != "p")
        return readable(content, currency);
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
    // "[user" begins other words too ("[user*5:…]"): only a tag of the kind "user" names a member.
    if (hasUser && (!(user = tagParts(content, userBegin + 1, userEnd, 3)) || (*user)[0] != "user"))
        return readable(content, currency);
    std::optional<std::vector<std::string_view>> amountParts;
    if (currencyInRest && !(amountParts = tagParts(content, currencyBegin + 1, currencyEnd, 4)))
        return readable(content, currency);
    // The texts around the tags are read for any further tags too.
    appendReadable(out, prefix, currency);
    out.text += "《" + title + "》";
    link(out, SysMsgLink::Kind::Post, title, postId);
    const std::string amount
        = amountParts ? std::string((*amountParts)[3]) + std::string(currency) : std::string();

    if (user && amountParts) {
        const std::string name((*user)[2]);
        out.text += localizedFilled("被%@购买，获得 %@", {name, amount});
        link(out, SysMsgLink::Kind::User, name, (*user)[1]);
        link(out, SysMsgLink::Kind::Amount, amount, {});
    } else if (user) {
        // The member reads the name where the tag stood, never the tag itself.
        const std::string name((*user)[2]);
        appendReadable(out, content.substr(restAt, userBegin - restAt), currency);
        out.text += name;
        link(out, SysMsgLink::Kind::User, name, (*user)[1]);
        appendReadable(out, content.substr(userEnd + 1), currency);
    } else if (amountParts) {
        appendReadable(out, content.substr(restAt, currencyBegin - restAt), currency);
        out.text += " " + amount;
        link(out, SysMsgLink::Kind::Amount, amount, {});
    } else {
        appendReadable(out, rest, currency);
    }
    return out;
}
