/*
 * Keeps a list of comments and one of praises for each member, all under one mutex. Seeded and new
 * records both go through add, which keeps the lists sorted by time, so answer can cut a page
 * without sorting. News is counted by comparing a list's size with its size at the last takeNews,
 * which relies on records being added and not removed; seeded records count as news until then.
 */
#include "standin/SampleReceived.h"

#include "base/JsonValue.h"

#include <algorithm>

namespace standin {

namespace {

// Nine digits fit even a 32-bit long, so std::stol cannot throw here. A longer number gives the
// fallback, while a shorter one above the limit is cut to the limit.
long paramOr(const Request& request, const char* name, long fallback, long most)
{
    const std::string text = request.param(name);
    if (text.empty() || text.size() > 9
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fallback;
    return std::min(std::stol(text), most);
}

} // namespace

// Expects the caller to hold mutex_. A record older than all held ones goes to the end.
void SampleReceived::insert(std::vector<base::Json>& list, base::Json record)
{
    const long long time = base::longLongValue(record, "save_time");
    // Newest first; of two in one second, the later comes first.
    auto at = std::find_if(list.begin(), list.end(),
        [time](const base::Json& held) { return base::longLongValue(held, "save_time") <= time; });
    list.insert(at, std::move(record));
}

void SampleReceived::seed(const std::string& uid, Kind kind, const base::Json& records)
{
    if (!records.is_array())
        return;
    // add takes the mutex for each record, so seed must not hold it around this loop.
    for (const auto& record : records)
        if (record.is_object())
            add(uid, kind, record);
}

void SampleReceived::add(const std::string& uid, Kind kind, base::Json record)
{
    if (uid.empty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    Held& held = held_[uid];
    insert(kind == Kind::Comment ? held.comments : held.praises, std::move(record));
}

std::optional<Reply> SampleReceived::answer(const Request& request, const std::string& uid) const
{
    const std::string route = request.route();
    if (route != "c/user_reply_aware" && route != "c/user_praise_aware")
        return std::nullopt;
    const bool comments = route == "c/user_reply_aware";
    const long begin = paramOr(request, "begin", 0, 1000000);
    const long length = std::max(1L, paramOr(request, "plen", kPageLength, kLongestPage));
    base::Json list = base::Json::array();
    size_t total = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto found = held_.find(uid); !uid.empty() && found != held_.end()) {
            const auto& records = comments ? found->second.comments : found->second.praises;
            total = records.size();
            for (size_t i = static_cast<size_t>(begin); i < total && i < static_cast<size_t>(begin + length);
                 ++i)
                list.push_back(records[i]);
        }
    }
    // With 20 records and a length of 15, begin 0 gives 15 >= 20, so more is left; begin 15 gives
    // 30 >= 20 and ends the list. A member without records has a total of 0 and ends at once.
    const bool last = static_cast<size_t>(begin + length) >= total;
    return Reply::json({{"ret", 1}, {"msg", ""}, {"list", std::move(list)}, {"not_have", last ? 1 : 0}});
}

base::Json SampleReceived::takeNews(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = held_.find(uid);
    if (uid.empty() || found == held_.end())
        return {{"reply_cnt", 0}, {"praise_cnt", 0}};
    Held& held = found->second;
    // The sizes are unsigned, so std::min keeps the subtraction from wrapping. With 5 held and 3
    // announced, 2 are new.
    const size_t comments = held.comments.size() - std::min(held.announcedComments, held.comments.size());
    const size_t praises = held.praises.size() - std::min(held.announcedPraises, held.praises.size());
    // Asking marks everything as announced: a second call with nothing added in between returns
    // zeros.
    held.announcedComments = held.comments.size();
    held.announcedPraises = held.praises.size();
    return {{"reply_cnt", comments}, {"praise_cnt", praises}};
}

} // namespace standin
