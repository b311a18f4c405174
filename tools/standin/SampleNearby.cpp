/*
 * Answers two channel-list routes from one filtered set of channel records and hands any other
 * route back as nullopt. The newest-first route sorts and pages that set at once. The nearby route
 * first merges in places.json, drops channels without a position, measures each remaining one from
 * the requested point, and sorts by distance. Both end in the same paging step, so paging always
 * applies to the finished order.
 */
#include "standin/SampleNearby.h"

#include "standin/Answers.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace standin {

namespace {

constexpr long long kNearbyPageLength = 20;
constexpr long long kNearbyLongestPage = 100;

// Great-circle distance in metres.
double metresBetween(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double kEarthRadius = 6371000;
    constexpr double kRadians = M_PI / 180;
    const double dLat = (lat2 - lat1) * kRadians;
    const double dLng = (lng2 - lng1) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // With one degree of latitude between two points on the same meridian, atan2 gives half a
    // degree in radians, and doubling it times the radius yields about 111195 metres.
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// A coordinate of the request: a finite number that is not 0 (the client's "no position").
std::optional<double> coordinate(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Trailing text such as "12.5x" leaves end short of the terminator and is refused; isfinite
    // drops "nan", "inf" and overflowing numbers.
    if (*end != '\0' || !std::isfinite(value) || value == 0)
        return std::nullopt;
    return value;
}

base::Json nearbyPage(const std::vector<base::Json>& all, const Request& request)
{
    const long long begin = countParam(request.param("begin"), 0);
    long long length = countParam(request.param("plen"), kNearbyPageLength);
    // A plen of 0 becomes 20 and one of 500 becomes 100.
    length = length < 1 ? kNearbyPageLength : std::min(length, kNearbyLongestPage);
    base::Json list = base::Json::array();
    // With 45 records, begin 40 and length 20 this yields indexes 40 to 44.
    for (long long i = begin; i < std::min<long long>(static_cast<long long>(all.size()), begin + length);
         ++i)
        list.push_back(all[static_cast<size_t>(i)]);
    return {{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}};
}

} // namespace

std::optional<Reply> nearbyChannelsAnswer(
    const Request& request, const SampleChannels& channels, const std::string& folder)
{
    const std::string route = request.route();
    if (route != "lbbs/bbs_kind_nearby2" && route != "lbbs/bbs_kinds_new2")
        return std::nullopt;
    std::vector<base::Json> records;
    for (auto& record : channels.channelsOf("").value_or(std::vector<base::Json>{}))
        if (base::longLongValue(record, "k_status") < 256)
            records.push_back(std::move(record));

    if (route == "lbbs/bbs_kinds_new2") {
        std::stable_sort(records.begin(), records.end(), [](const base::Json& a, const base::Json& b) {
            return base::longLongValue(a, "create_time") > base::longLongValue(b, "create_time");
        });
        return Reply::json(nearbyPage(records, request));
    }

    base::Json sample = base::Json::object();
    if (auto text = readFile(std::filesystem::path(folder) / "places.json"))
        sample = base::parseJson(*text).value_or(base::Json::object());
    const base::Json centre = base::find(sample, "centre") ? sample["centre"] : base::Json::object();
    const double lat = coordinate(request.param("gps_lat")).value_or(base::doubleValue(centre, "gps_lat"));
    const double lng = coordinate(request.param("gps_lng")).value_or(base::doubleValue(centre, "gps_lng"));
    // Points into sample, so sample must stay unchanged while the loop below runs.
    const base::Json* places = base::find(sample, "places");

    std::vector<base::Json> near;
    for (auto& record : records) {
        // A matching place overrides the record's own values key by key; keys it lacks keep what
        // the record had.
        if (places && places->is_array())
            for (const auto& place : *places)
                if (base::stringValue(place, "id") == base::stringValue(record, "id"))
                    for (const char* key : {"addr", "gps_lat", "gps_lng"})
                        if (base::find(place, key))
                            record[key] = place[key];
        if (!base::find(record, "gps_lat") || !base::find(record, "gps_lng"))
            continue;
        const double metres = metresBetween(
            lat, lng, base::doubleValue(record, "gps_lat"), base::doubleValue(record, "gps_lng"));
        // Sorting uses this rounded value, so channels at 9.8 and 10.2 metres both count as 10 and
        // the stable sort keeps their earlier order.
        record["distance"] = static_cast<long long>(std::llround(metres));
        near.push_back(std::move(record));
    }
    std::stable_sort(near.begin(), near.end(), [](const base::Json& a, const base::Json& b) {
        return base::longLongValue(a, "distance") < base::longLongValue(b, "distance");
    });
    return Reply::json(nearbyPage(near, request));
}

} // namespace standin
