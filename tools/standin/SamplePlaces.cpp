/*
 * Builds one page of place results around a position, from a fixed table. The position comes from
 * the request if it parses, otherwise from places.json, otherwise from built-in coordinates. The
 * page number selects a slice of the table, and a place's index alone sets its distance and
 * direction from the position. No state is kept, so the same request and sample file give the same
 * answer.
 */
#include "standin/SamplePlaces.h"

#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace standin {

namespace {

constexpr int kPlacesPageSize = 20;
// Must stay at 9 or below, because the page number is read as a single digit.
constexpr int kPlacesPages = 3;

struct SamplePlace {
    const char* name;
    // Also decides the reply's "area": an address containing 西城区 reports that district, any other
    // reports 东城区.
    const char* address;
};

// Nearest first: the offsets below grow with the index.
constexpr SamplePlace kSamplePlaces[] = {
    {"天安门东地铁站", "北京市东城区东长安街"},
    {"劳动人民文化宫", "北京市东城区天安门东侧"},
    {"中国国家博物馆", "北京市东城区东长安街16号"},
    {"菖蒲河公园", "北京市东城区东华门大街"},
    {"南池子大街", "北京市东城区南池子大街"},
    {"瑞幸咖啡(南池子店)", "北京市东城区南池子大街2号"},
    {"东华门夜市", "北京市东城区东华门大街"},
    {"北京贵宾楼饭店", "北京市东城区东长安街35号"},
    {"北京饭店", "北京市东城区东长安街33号"},
    {"南河沿大街", "北京市东城区南河沿大街"},
    {"便利蜂(南河沿店)", "北京市东城区南河沿大街15号"},
    {"中国银行(东长安街支行)", "北京市东城区东长安街31号"},
    {"王府井地铁站", "北京市东城区东长安街与王府井大街交叉口"},
    {"东方新天地", "北京市东城区东长安街1号东方广场"},
    {"星巴克(东方广场店)", "北京市东城区东长安街1号东方广场B1层"},
    {"北京东方君悦大酒店", "北京市东城区东长安街1号"},
    {"正义路公园", "北京市东城区正义路"},
    {"王府井小吃街", "北京市东城区王府井西街"},
    {"王府井书店", "北京市东城区王府井大街218号"},
    {"北京apm", "北京市东城区王府井大街138号"},
    {"王府井百货大楼", "北京市东城区王府井大街255号"},
    {"全聚德(王府井店)", "北京市东城区帅府园胡同9号"},
    {"北京协和医院", "北京市东城区帅府园1号"},
    {"中国邮政(王府井邮局)", "北京市东城区王府井大街"},
    {"王府井天主堂", "北京市东城区王府井大街74号"},
    {"吉野家(王府井店)", "北京市东城区王府井大街200号"},
    {"肯德基(王府井店)", "北京市东城区东安门大街"},
    {"工商银行(王府井支行)", "北京市东城区王府井大街"},
    {"台基厂大街", "北京市东城区台基厂大街"},
    {"东交民巷", "北京市东城区东交民巷"},
    {"北河沿大街", "北京市东城区北河沿大街"},
    {"锡拉胡同", "北京市东城区锡拉胡同"},
    {"校尉胡同", "北京市东城区校尉胡同"},
    {"金鱼胡同", "北京市东城区金鱼胡同"},
    {"北京王府半岛酒店", "北京市东城区金鱼胡同8号"},
    {"东安门大街", "北京市东城区东安门大街"},
    {"甘雨胡同", "北京市东城区甘雨胡同"},
    {"大甜水井胡同", "北京市东城区大甜水井胡同"},
    {"7-ELEVEn(东单店)", "北京市东城区东单北大街"},
    {"东单公园", "北京市东城区东单北大街"},
    {"东单体育中心", "北京市东城区东单大华路"},
    {"麦当劳(东单店)", "北京市东城区东单北大街"},
    {"东单地铁站", "北京市东城区东单北大街与东长安街交叉口"},
    {"东堂子胡同", "北京市东城区东堂子胡同"},
    {"外交部街", "北京市东城区外交部街"},
    {"招商银行(东方广场支行)", "北京市东城区东长安街1号"},
    {"北京电报大楼", "北京市西城区西长安街11号"},
    {"四季民福烤鸭店(故宫店)", "北京市东城区南池子大街11号"},
    {"灯市口大街", "北京市东城区灯市口大街"},
    {"灯市口地铁站", "北京市东城区东四南大街"},
    {"中国美术馆", "北京市东城区五四大街1号"},
    {"翠花胡同", "北京市东城区翠花胡同"},
    {"韶九胡同", "北京市东城区韶九胡同"},
    {"崇文门", "北京市东城区崇文门内大街"},
    {"新侨饭店", "北京市东城区东交民巷2号"},
    {"崇文门菜市场", "北京市东城区崇文门外大街"},
    {"北京站", "北京市东城区毛家湾胡同甲13号"},
    {"北京古观象台", "北京市东城区建国门东裱褙胡同2号"},
    {"东四南大街", "北京市东城区东四南大街"},
    {"隆福寺", "北京市东城区隆福寺街95号"},
};
// The page loop indexes the table without a bounds check, so the table has to hold exactly 20 * 3
// = 60 places. Adding or removing some means changing the page constants with it.
static_assert(std::size(kSamplePlaces) == kPlacesPageSize * kPlacesPages);

// "<lat>,<lng>" of finite numbers, neither 0 (the client's "no position").
bool parseLocation(const std::string& text, double& lat, double& lng)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    const std::string first = text.substr(0, comma);
    const std::string second = text.substr(comma + 1);
    char* end = nullptr;
    const double a = std::strtod(first.c_str(), &end);
    // strtod leaves end at the first character it could not read, so "39.9x" fails here. An empty
    // half would leave end on the terminator and look fully read, hence the separate test. A
    // second comma stays in the second half and fails there.
    if (first.empty() || *end != '\0')
        return false;
    const double b = std::strtod(second.c_str(), &end);
    if (second.empty() || *end != '\0')
        return false;
    // strtod also accepts "nan" and "inf", so finiteness is tested along with the ranges of
    // latitude and longitude.
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0 || std::fabs(a) > 90 || std::fabs(b) > 180)
        return false;
    // Written only on success; after a failure the caller's values are untouched.
    lat = a;
    lng = b;
    return true;
}

double rounded(double value)
{
    // Six decimals of a degree of latitude are about 0.11 metres.
    return std::round(value * 1e6) / 1e6;
}

} // namespace

std::optional<Reply> placeSearchAnswer(const Request& request, const std::string& folder)
{
    if (request.path != "/map/place/v2/search")
        return std::nullopt;
    double lat = 0;
    double lng = 0;
    if (!parseLocation(request.param("location"), lat, lng)) {
        base::Json sample = base::Json::object();
        // A file that is absent or does not parse leaves an empty object, which has no "centre",
        // so the constants below apply.
        if (auto text = readFile(std::filesystem::path(folder) / "places.json"))
            sample = base::parseJson(*text).value_or(base::Json::object());
        const base::Json* centre = base::find(sample, "centre");
        lat = centre ? base::doubleValue(*centre, "gps_lat") : 39.9087;
        lng = centre ? base::doubleValue(*centre, "gps_lng") : 116.3975;
    }

    const std::string pageText = request.param("page_num");
    // Only the exact texts "1", "2" and "3" name a page. Anything else, such as "", "0", "02" or
    // "10", becomes page 0, which skips the loop and leaves the results empty.
    const int page = pageText.size() == 1 && pageText[0] >= '1' && pageText[0] <= '0' + kPlacesPages
        ? pageText[0] - '0'
        : 0;
    base::Json results = base::Json::array();
    if (page > 0) {
        constexpr double kMetresPerDegree = 111320;
        constexpr double kGoldenAngle = 2.399963229728653;
        // Page 2 covers indexes 20 to 39.
        for (int i = (page - 1) * kPlacesPageSize; i < page * kPlacesPageSize; ++i) {
            // Spread on a spiral, 30 to about 500 metres out.
            const double metres = 30 + 7.8 * i;
            // The angle is in radians, about 137.5 degrees per step, which scatters neighbouring
            // places around the centre instead of lining them up. Index 0 lies 30 metres due
            // north; index 59 is 30 + 7.8 * 59 = 490.2 metres out.
            const double angle = kGoldenAngle * i;
            const double placeLat = lat + metres * std::cos(angle) / kMetresPerDegree;
            // A degree of longitude shrinks with the cosine of the latitude: at 39.9 degrees it is
            // about 85,400 metres, not 111,320. Without the cosine the places would sit too close
            // together from east to west.
            const double placeLng
                = lng + metres * std::sin(angle) / (kMetresPerDegree * std::cos(lat * M_PI / 180));
            const SamplePlace& place = kSamplePlaces[i];
            results.push_back(
                {{"name", place.name}, {"location", {{"lat", rounded(placeLat)}, {"lng", rounded(placeLng)}}},
                    {"address", place.address}, {"province", "北京市"}, {"city", "北京市"},
                    {"area",
                        std::string_view(place.address).find("西城区") != std::string_view::npos ? "西城区"
                                                                                                 : "东城区"},
                    {"detail", 1}, {"uid", "velmora-place-" + std::to_string(i + 1)}});
        }
    }
    // The total is the size of the whole table, also when the requested page is empty.
    return Reply::json({{"status", 0}, {"message", "ok"},
        {"total", static_cast<int>(std::size(kSamplePlaces))}, {"results", std::move(results)}});
}

} // namespace standin
