#include "messaging/notices/SysMsgText.h"

#include "base/Localized.h"
#include "base/WholeNumber.h"

#include "core/util/QLLocalizable.h"

#include <optional>
#include <utility>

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

// Appends `text`, linked there.
void appendLinked(SysMsgText& out, SysMsgLink::Kind kind, const std::string& text, std::string_view id)
{
    if (!text.empty())
        out.links.push_back({kind, text, std::string(id), out.text.size()});
    out.text += text;
}

// Appends the current language's "被%@购买，获得 %@" with the name and the amount linked where they
// land (languages order the blanks differently around them, never the blanks themselves).
void appendBought(
    SysMsgText& out, const std::string& name, std::string_view userId, const std::string& amount)
{
    const std::string localizedFormat = QLLocalizable::localizedString("被%@购买，获得 %@");
    std::string_view format = localizedFormat;
    const std::pair<SysMsgLink::Kind, const std::string*> values[]
        = {{SysMsgLink::Kind::User, &name}, {SysMsgLink::Kind::Amount, &amount}};
    for (const auto& [kind, value] : values) {
        const size_t blank = format.find("%@");
        if (blank == std::string_view::npos)
            break;
        out.text += format.substr(0, blank);
        appendLinked(out, kind, *value, kind == SysMsgLink::Kind::User ? userId : std::string_view());
        format.remove_prefix(blank + 2);
    }
    out.text += format;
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
        appendLinked(out, kind == "p" ? SysMsgLink::Kind::Post : SysMsgLink::Kind::User, shown, id);
        return;
    }
    if (kind == "currency" && parts.size() > 1) {
        std::string_view amount = parts.back();
        if (amount.ends_with(wire("积分")))
            amount.remove_suffix(std::string_view(wire("积分")).size());
        if (!amount.empty()) {
            appendLinked(out, SysMsgLink::Kind::Amount, std::string(amount) + std::string(currency), {});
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

// Tags read inside one another at most this deep; a deeper "[" is plain text. Each level reads the
// text of those inside it again, so the depth bounds the work per byte.
constexpr size_t kDeepestTag = 8;

// Appends `text` with every bracketed tag in it rewritten as the member reads it, innermost first, so
// that a tag around another reads the inner one's readable text and leaves no bracket; a "[" with no
// "]" after it, and a "]" with no "[" before it, are plain text.
void appendReadable(SysMsgText& out, std::string_view text, std::string_view currency)
{
    // Where each "[" not yet closed stands in out.text, outermost first.
    std::vector<size_t> open;
    size_t at = 0;
    for (;;) {
        const size_t bracket = text.find_first_of("[]", at);
        out.text += text.substr(at, bracket == std::string_view::npos ? bracket : bracket - at);
        if (bracket == std::string_view::npos)
            return;
        at = bracket + 1;
        if (text[bracket] == '[') {
            if (open.size() == kDeepestTag)
                open.erase(open.begin());
            open.push_back(out.text.size());
            out.text += '[';
            continue;
        }
        if (open.empty()) {
            out.text += ']';
            continue;
        }
        const size_t start = open.back();
        open.pop_back();
        const std::string body = out.text.substr(start + 1);
        out.text.resize(start);
        // The inner tags' links stood in the body, which the outer tag now reads as a whole.
        while (!out.links.empty() && out.links.back().at >= start)
            out.links.pop_back();
        appendTag(out, body, currency);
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
        appendReadable(out, content.substr(0, currencyBegin), currency);
        appendLinked(out, SysMsgLink::Kind::Amount, std::string((*parts)[3]), {});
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
    out.text += "《";
    appendLinked(out, SysMsgLink::Kind::Post, title, postId);
    out.text += "》";
    const std::string amount
        = amountParts ? std::string((*amountParts)[3]) + std::string(currency) : std::string();

    if (user && amountParts) {
        appendBought(out, std::string((*user)[2]), (*user)[1], amount);
    } else if (user) {
        // The member reads the name where the tag stood, never the tag itself.
        appendReadable(out, content.substr(restAt, userBegin - restAt), currency);
        appendLinked(out, SysMsgLink::Kind::User, std::string((*user)[2]), (*user)[1]);
        appendReadable(out, content.substr(userEnd + 1), currency);
    } else if (amountParts) {
        appendReadable(out, content.substr(restAt, currencyBegin - restAt), currency);
        out.text += " ";
        appendLinked(out, SysMsgLink::Kind::Amount, amount, {});
    } else {
        appendReadable(out, rest, currency);
    }
    return out;
}
