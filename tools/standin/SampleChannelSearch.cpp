/*
 * Answers the channel search by scanning a copy of all the channels on every request, collecting
 * the matches and then cutting one page out of them.
 */
#include "standin/SampleChannelSearch.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace standin {

namespace {

const char* const kChannelSearch = "lbbs/bbs_kinds_query2";
constexpr long long kSearchPageSize = 10;
constexpr long long kSearchLongestPage = 50;
constexpr long long kSearchFurthest = 1000000000;

// Lowers byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative char values, which the bytes of Chinese text can be.
std::string searchLowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::optional<Reply> channelSearchAnswer(const Request& request, const SampleChannels& channels)
{
    if (!request.api || request.route() != kChannelSearch)
        return std::nullopt;
    const std::string key = searchLowered(request.param("key"));
    std::vector<base::Json> found;
    for (const auto& record : channels.channelsOf("").value_or(std::vector<base::Json>{})) {
        const std::string name = searchLowered(base::stringOr(record, "kind", ""));
        const std::string desc = searchLowered(base::stringOr(record, "desc", ""));
        if (key.empty() || name.find(key) != std::string::npos || desc.find(key) != std::string::npos)
            found.push_back(record);
    }
    const long long begin = countParam(request.param("begin"), 0, kSearchFurthest);
    long long length = countParam(request.param("plen"), kSearchPageSize, kSearchFurthest);
    // A "plen" of 0 gives 10 results, 30 gives 30 and 80 gives 50.
    length = length < 1 ? kSearchPageSize : std::min(length, kSearchLongestPage);
    base::Json list = base::Json::array();
    const long long size = static_cast<long long>(found.size());
    // With 23 matches, begin 20 and length 10 the loop stops at 23 and sends three. A begin of 23
    // or more never enters it.
    for (long long i = begin; i < std::min(size, begin + length); ++i)
        list.push_back(found[static_cast<size_t>(i)]);
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}});
}

} // namespace standin
