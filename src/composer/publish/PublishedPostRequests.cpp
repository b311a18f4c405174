/*
 * Finds a sent post in two stages that share one Search: the channel's pages are read one after
 * another to gather candidate ids, then the candidates are opened in turn until one matches in
 * full. Each step starts the next from its reply callback, so one request runs at a time and the
 * shared pointer captured there keeps the search alive. A failed page ends the gathering and goes
 * on with what was collected, while a failed candidate is passed over. The search ends in `done`,
 * at the first match or when the candidates run out.
 */
#include "composer/publish/PublishedPostRequests.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A text the record keeps; "" for anything else.
std::string textOf(const base::Json& dict, const char* key)
{
    const base::Json* value = base::find(dict, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// A member id as the record keeps it: decimal digits only.
long long memberId(const std::string& text)
{
    // Eighteen digits fit a long long, so std::stoll cannot throw; a sign, a space or a nineteenth
    // digit gives 0, which sentPostOf refuses.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(text);
}

bool isMembers(const base::Json& post, const PublishedPostCheck::SentPost& sent)
{
    return base::has(post, "uid") && base::longLongValue(post, "uid") == sent.uid;
}

// An equal time counts as made since the send: with sentAt 100, a post of 100 passes and one of 99
// does not.
bool madeSinceSend(const base::Json& post, const PublishedPostCheck::SentPost& sent)
{
    return base::has(post, "create_time") && base::longLongValue(post, "create_time") >= sent.sentAt;
}

bool accepted(const base::Json& reply)
{
    return reply.is_object() && retOf(reply) != 0;
}

struct Search {
    PublishedPostCheck::SentPost sent;
    PublishedPostCheck::Done done;
    std::vector<std::string> candidates;
    std::size_t pages = 0;
};

void openCandidate(const std::shared_ptr<Search>& search, std::size_t index)
{
    // Also reached at once with index 0 when no candidate was gathered.
    if (index >= search->candidates.size()) {
        search->done(false);
        return;
    }
    const base::Json parameters = {{"post_id", search->candidates[index]},
        {"uid", std::to_string(search->sent.uid)}, {"begin", "0"}, {"len", "1"}};
    NetRequest::urlStr(
        ApiUrl::seeTopicUrlStr(), parameters,
        [search, index](const base::Json& reply) {
            if (PublishedPostCheck::isSentPost(reply, search->sent))
                search->done(true);
            else
                openCandidate(search, index + 1);
        },
        [search, index](const net::HttpError&) { openCandidate(search, index + 1); });
}

void readNextPage(const std::shared_ptr<Search>& search)
{
    // The first page begins at 0, the second at 15, the fourth at 45. The counter is raised before
    // the request so that the reply handler can compare it with kMostPages.
    const std::size_t begin = search->pages * PublishedPostCheck::kPageLength;
    ++search->pages;
    const base::Json parameters
        = {{"id", search->sent.channel}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", std::to_string(begin)},
            {"plen", std::to_string(PublishedPostCheck::kPageLength)}, {"need_flag", "true"}};
    NetRequest::urlStr(
        ApiUrl::neBbsPostUrlStr(), parameters,
        [search](const base::Json& reply) {
            auto page = PublishedPostCheck::readPage(reply, search->sent, PublishedPostCheck::kPageLength);
            // A post published meanwhile shifts the pages: one seen already is not opened twice.
            for (auto& id : page.candidates)
                if (std::find(search->candidates.begin(), search->candidates.end(), id)
                    == search->candidates.end())
                    search->candidates.push_back(std::move(id));
            // After the fourth page 4 < 4 fails, so at most 60 posts are read before the
            // candidates are opened.
            if (page.more && search->pages < PublishedPostCheck::kMostPages)
                readNextPage(search);
            else
                openCandidate(search, 0);
        },
        [search](const net::HttpError&) { openCandidate(search, 0); });
}

} // namespace

std::optional<PublishedPostCheck::SentPost> PublishedPostCheck::sentPostOf(
    const PostingBackgroundRecord::Record& record)
{
    if (record.editing || record.sentAt <= 0)
        return std::nullopt;
    SentPost sent;
    sent.uid = memberId(textOf(record.parameters, "uid"));
    sent.channel = textOf(record.parameters, "kind_id");
    sent.subject = textOf(record.parameters, "subject");
    sent.content = record.content;
    sent.sentAt = record.sentAt;
    // An empty content is let through: isSentPost still compares it exactly.
    if (sent.uid <= 0 || sent.channel.empty() || sent.subject.empty())
        return std::nullopt;
    return sent;
}

PublishedPostCheck::Page PublishedPostCheck::readPage(
    const base::Json& reply, const SentPost& sent, std::size_t pageLength)
{
    Page page;
    if (!accepted(reply))
        return page;
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array())
        return page;
    for (const auto& post : *list) {
        if (!post.is_object() || !isMembers(post, sent) || !madeSinceSend(post, sent)
            || textOf(post, "subject") != sent.subject)
            continue;
        const long long id = base::longLongValue(post, "post_id");
        if (id > 0)
            page.candidates.push_back(std::to_string(id));
    }
    // The last entry is taken as the oldest. With 15 a page, 15 entries whose last was made since
    // the send lead on, while 14 end the reading. Testing pageLength > 0 first also keeps back()
    // from being called on an empty list.
    page.more = pageLength > 0 && list->size() >= pageLength && list->back().is_object()
        && madeSinceSend(list->back(), sent);
    return page;
}

bool PublishedPostCheck::isSentPost(const base::Json& reply, const SentPost& sent)
{
    if (!accepted(reply) || !isMembers(reply, sent))
        return false;
    const base::Json* subject = base::find(reply, "subject");
    const base::Json* content = base::find(reply, "content");
    return subject && subject->is_string() && subject->get<std::string>() == sent.subject && content
        && content->is_string() && content->get<std::string>() == sent.content;
}

void PublishedPostCheck::find(const SentPost& sent, Done done)
{
    auto search = std::make_shared<Search>();
    search->sent = sent;
    search->done = std::move(done);
    readNextPage(search);
}
