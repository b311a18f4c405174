/*
 * Answers two searches for the word in "title". The general one returns the first ten matching
 * channels and topics with the full number of each; the topic one pages through the topics alone.
 * Both get their topics from foundTopics, which tests the subject and the whole text and shapes
 * each hit with topicRecord. Matching is by plain substring, so letter case counts, and hits keep
 * the order of the source lists instead of being ranked.
 */
#include "standin/SampleSearch.h"
#include "standin/Answers.h"

#include "base/Files.h"
#include "base/JsonValue.h"

#include <algorithm>
#include <string>

namespace standin {

namespace {

const char* const kSearch = "app/app_search";
const char* const kTopicSearch = "lbbs/post_search2";
constexpr long long kFirstResults = 10;

// Without a readable file, valid JSON or a "tj_flag" object the result is empty, and each topic
// then falls back to its own flag.
base::Json topicFlags(const std::string& folder)
{
    const auto text = base::readFile(folder + "/search.json");
    if (!text)
        return base::Json::object();
    const auto parsed = base::parseJson(*text);
    const base::Json* flags = parsed ? base::find(*parsed, "tj_flag") : nullptr;
    return flags && flags->is_object() ? *flags : base::Json::object();
}

base::Json topicRecord(const base::Json& post, const base::Json& flags)
{
    const std::string id = base::stringValue(post, "post_id");
    // Keeps the two lowest bits of the post's flags: 7 gives 3, and 4 gives 0. An entry for the
    // post's id in the sample file replaces this value outright and is not masked.
    long long flag = base::longLongValue(post, "post_flag") & 3;
    if (const base::Json* given = base::find(flags, id))
        flag = base::longLongValue(*given);
    // Some fields change name on the way out, such as "subr_num" to "sub_reply_num" and "url" to
    // "topicUrl". "edit_time" repeats the creation time.
    return {{"post_id", id}, {"kind_id", base::stringValue(post, "kind_id")},
        {"uid", base::stringValue(post, "uid")}, {"subject", base::stringValue(post, "subject")},
        {"create_time", base::longLongValue(post, "create_time")},
        {"edit_time", base::longLongValue(post, "create_time")},
        {"kind_img_id", base::stringValue(post, "kind_img_id")},
        {"reply_num", base::stringValue(post, "reply_num")},
        {"sub_reply_num", base::stringValue(post, "subr_num")},
        {"read_num", base::stringValue(post, "read_num")}, {"content", base::stringValue(post, "content")},
        {"tj_flag", flag}, {"bbs_kind", base::stringValue(post, "bbs_kind")},
        {"praise_num", base::stringValue(post, "praise_num")}, {"topicUrl", base::stringValue(post, "url")}};
}

std::vector<base::Json> foundTopics(const std::string& word, PostStore& posts, const std::string& folder)
{
    std::vector<base::Json> found;
    // An empty word is found at position 0 of any string, so without this check it would match
    // every post.
    if (word.empty())
        return found;
    const base::Json flags = topicFlags(folder);
    const base::Json records = posts.listRecords(posts.postIds());
    // Each post is taken as a copy because its content is replaced below.
    for (auto post : records) {
        // Lists carry the first part of a long text; the search reads all of it.
        if (const auto whole = posts.asTemplate(base::stringValue(post, "post_id")))
            post["content"] = base::stringValue(*whole, "content");
        if (base::stringValue(post, "subject").find(word) != std::string::npos
            || base::stringValue(post, "content").find(word) != std::string::npos)
            found.push_back(topicRecord(post, flags));
    }
    return found;
}

// Cuts at the end of the results: of 25 found, begin 20 and length 10 give five. A begin past the
// end gives an empty array, not an error. begin must not be negative, as it is cast to an unsigned
// index.
base::Json page(const std::vector<base::Json>& found, long long begin, long long length)
{
    base::Json out = base::Json::array();
    for (long long i = begin; i < begin + length && i < static_cast<long long>(found.size()); ++i)
        out.push_back(found[static_cast<size_t>(i)]);
    return out;
}

} // namespace

std::optional<Reply> searchAnswer(
    const Request& request, const SampleChannels& channels, PostStore& posts, const std::string& folder)
{
    if (!request.api || (request.route() != kSearch && request.route() != kTopicSearch))
        return std::nullopt;
    const std::string word = request.param("title");
    const std::vector<base::Json> topics = foundTopics(word, posts, folder);
    if (request.route() == kTopicSearch) {
        // The lower bound of 0 keeps the index in page from wrapping on a negative "begin".
        const long long begin
            = std::clamp<long long>(base::longLongValue(base::Json(request.param("begin"))), 0, 1000000);
        long long length
            = std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, kLongestPage);
        // A "plen" of zero or below ends up here and gets ten records.
        if (length < 1)
            length = 10;
        return Reply::json({{"ret", 1}, {"msg", "ok"}, {"post_list", page(topics, begin, length)}});
    }
    std::vector<base::Json> kinds;
    // An empty word would match every channel name too, so it finds none instead.
    if (!word.empty())
        for (const auto& record : channels.channelsOf("").value_or(std::vector<base::Json>{}))
            if (base::stringValue(record, "kind").find(word) != std::string::npos)
                kinds.push_back({{"kind_id", base::stringValue(record, "kind_id")},
                    {"bbs_kind", base::stringValue(record, "kind")},
                    {"img_id", base::stringValue(record, "img_id")},
                    {"desc", base::stringValue(record, "desc")},
                    {"user_num", base::stringValue(record, "user_num")},
                    {"post_num", base::stringValue(record, "post_num")},
                    {"reply_num", base::stringValue(record, "reply_num")},
                    {"cur_post_num", base::stringValue(record, "cur_post_num")},
                    {"create_time", base::stringValue(record, "create_time")}});
    // The sizes count all matches while the lists stop at ten: 14 topics give "post_size" 14 and
    // ten records.
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"kind_size", static_cast<long long>(kinds.size())},
        {"kind_list", page(kinds, 0, kFirstResults)}, {"post_size", static_cast<long long>(topics.size())},
        {"post_list", page(topics, 0, kFirstResults)}});
}

} // namespace standin
