/*
 * Searches the channels by name: it collects a record for each match in the order of channelsOf,
 * then cuts out the page asked for.
 */
#include "standin/SampleKindSearch.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <string>

namespace standin {

namespace {

const char* const kKindSearch = "lbbs/kind_search";
constexpr long long kKindSearchLongestPage = 50;

} // namespace

std::optional<Reply> kindSearchAnswer(const Request& request, const SampleChannels& channels)
{
    if (!request.api || request.route() != kKindSearch)
        return std::nullopt;
    const std::string title = request.param("title");
    // The matches are all gathered before paging, since begin counts matches and not channels. The
    // fields go out as text, the counts included. With an empty title the loop is skipped, because
    // find would match that in each name.
    base::Json found = base::Json::array();
    if (!title.empty())
        for (const auto& record : channels.channelsOf("").value_or(std::vector<base::Json>{}))
            if (base::stringValue(record, "kind").find(title) != std::string::npos)
                found.push_back({{"kind_id", base::stringValue(record, "kind_id")},
                    {"bbs_kind", base::stringValue(record, "kind")}, {"img_id", base::stringValue(record, "img_id")},
                    {"desc", base::stringValue(record, "desc")}, {"user_num", base::stringValue(record, "user_num")},
                    {"post_num", base::stringValue(record, "post_num")},
                    {"reply_num", base::stringValue(record, "reply_num")},
                    {"cur_post_num", base::stringValue(record, "cur_post_num")},
                    {"create_time", base::stringValue(record, "create_time")}});
    // A negative begin is raised to 0. One past the last match gives an empty kind_list, still
    // with "ret" 1.
    const long long begin = std::clamp<long long>(base::longLongValue(base::Json(request.param("begin"))), 0, 1000000);
    // Anything above 50 is cut to 50. Negative values become 0 here, and the check below turns
    // that into the usual 10.
    long long length = std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, kKindSearchLongestPage);
    if (length < 1)
        length = 10;
    base::Json page = base::Json::array();
    for (long long i = begin; i < begin + length && i < static_cast<long long>(found.size()); ++i)
        page.push_back(found[static_cast<size_t>(i)]);
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"kind_list", page}});
}

} // namespace standin
