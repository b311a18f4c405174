/*
 * Gives every member a private view of one shared notice list. Requests never alter the list
 * itself: deleting only adds an id to that member's set, and the page builder skips the ids it
 * finds there. The public methods take the mutex, while the page builder relies on its caller
 * holding it. Load has to run first, because creation times are counted back from the moment it
 * ran.
 */
#include "standin/SampleNotices.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>

namespace standin {

namespace {

constexpr const char* kAppKind = "tolvex_10001";

long long clockNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

void SampleNotices::load(const base::Json& sample)
{
    std::lock_guard<std::mutex> lock(mutex_);
    start_ = clockNow();
    if (const base::Json* list = base::find(sample, "notices"); list && list->is_array())
        notices_ = *list;
}

long long SampleNotices::takeUnannounced(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Inserting fails for a uid already in the set, so a member gets the count once and 0 from
    // then on.
    if (uid.empty() || !announced_.insert(uid).second)
        return 0;
    return std::min<long long>(static_cast<long long>(notices_.size()), 9);
}

base::Json SampleNotices::page(const Request& request, const std::string& uid) const
{
    // Text without a number reads as 0, so a missing index means the first page and a missing size
    // is raised to 1.
    const long long index = std::max(0LL, std::atoll(request.param("index").c_str()));
    long long size = std::atoll(request.param("size").c_str());
    size = std::clamp<long long>(size, 1, 50);
    std::vector<const base::Json*> held;
    const auto gone = deleted_.find(uid);
    // Filtering comes before paging, so positions count only the notices this member still holds.
    for (const base::Json& notice : notices_)
        if (gone == deleted_.end() || !gone->second.count(base::stringOr(notice, "id", "")))
            held.push_back(&notice);
    base::Json list = base::Json::array();
    // Pages overlap by one: the client drops what it already holds.
    const long long from = index > 0 ? index - 1 : 0;
    // Index 20 with size 10 covers positions 19 to 29, eleven items; index 0 covers 0 to 9.
    for (long long at = from; at < index + size && at < static_cast<long long>(held.size()); ++at) {
        const base::Json& notice = *held[static_cast<size_t>(at)];
        const std::string id = base::stringOr(notice, "id", "");
        const long long time = start_ - base::longLongValue(notice, "ago");
        list.push_back({{"msg_id", id}, {"msg_title", base::stringOr(notice, "msg_title", "")},
            {"msg_content", base::stringOr(notice, "msg_content", "")},
            {"url", base::stringOr(notice, "url", "")}, {"order_sn", base::stringOr(notice, "order_sn", "")},
            {"state", 0}, {"sys_id", id}, {"content", base::stringOr(notice, "content", "")}, {"uid", uid},
            {"app_kind", kAppKind}, {"states", 0}, {"create_time", std::to_string(time)},
            {"create_time_i", time}});
    }
    return {{"ret", 1}, {"msg", ""}, {"list", list}};
}

std::optional<Reply> SampleNotices::answer(const Request& request, const Viewer& viewer)
{
    const bool list = request.api && request.route() == kListAction;
    const bool remove = !request.api && request.path == kDeletePath;
    if (!list && !remove)
        return std::nullopt;
    if (viewer.uid.empty())
        return Reply::json(refusal("session_error"));
    std::lock_guard<std::mutex> lock(mutex_);
    if (list)
        return Reply::json(page(request, viewer.uid));
    const std::string id = request.param("msg_id");
    const bool known = std::any_of(notices_.begin(), notices_.end(),
        [&id](const base::Json& notice) { return base::stringOr(notice, "id", "") == id; });
    // The order matters: only a known id reaches the insert, which fails if the member already
    // deleted it.
    if (id.empty() || !known || !deleted_[viewer.uid].insert(id).second)
        return Reply::json(refusal("消息不存在或已删除"));
    return Reply::json({{"ret", 1}, {"msg", ""}});
}

} // namespace standin
