/*
 * Lists the hottest posts page by page: hotPostIds reads the ids from the sample folder, and
 * hotPostsAnswer picks a page of them and asks the PostStore for just those records.
 */
#include "standin/SampleHotPosts.h"

#include "standin/Answers.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace standin {

// A missing file, text that does not parse or a "hot" that is no array gives an empty list, so
// callers see no error.
std::vector<std::string> hotPostIds(const std::string& folder)
{
    std::vector<std::string> ids;
    auto text = readFile(std::filesystem::path(folder) / "hot_posts.json");
    auto json = text ? base::parseJson(*text) : std::nullopt;
    const base::Json* hot = json ? base::find(*json, "hot") : nullptr;
    if (hot && hot->is_array())
        for (const auto& id : *hot)
            ids.push_back(base::stringValue(id));
    return ids;
}

std::optional<Reply> hotPostsAnswer(const Request& request, const std::string& folder, PostStore& posts)
{
    if (!request.api || request.route() != "lbbs/hot_posts2")
        return std::nullopt;
    const std::vector<std::string> ids = hotPostIds(folder);
    const size_t index = static_cast<size_t>(countParam(request.param("index"), 0));
    const size_t size = static_cast<size_t>(std::max(1LL, countParam(request.param("size"), 15, 100)));
    // With no ids at all, index 0 passes and is answered with an empty list.
    if (index > 0 && index >= ids.size())
        return Reply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
    const size_t end = std::min(ids.size(), index + size);
    // With 40 ids, index 30 and size 15, end is 40 and the page holds ids 30 to 39. The inner min
    // keeps the first iterator from passing the last.
    const std::vector<std::string> page(
        ids.begin() + static_cast<long>(std::min(index, end)), ids.begin() + static_cast<long>(end));
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", posts.listRecords(page)}});
}

} // namespace standin
