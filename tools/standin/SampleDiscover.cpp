/*
 * Answers two lbbs/ and two app/ routes with sample posts and links. discoverAnswer matches the
 * route and calls one builder for it. The two paged post lists take their ids from hotPostIds,
 * load the records through the PostStore, alter them by position and only then cut out a page with
 * pageOf, so a post carries the same changes on whichever page it lands. The carousel and the link
 * list are short and unpaged. No state is kept here between requests, and addresses holding
 * {{host}} go through the caller's fill before they are sent.
 */
#include "standin/SampleDiscover.h"

#include "standin/SampleCommunity.h"
#include "standin/SampleHotPosts.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

namespace standin {

namespace {

// A whole number of at most nine digits, else the fallback.
long pageNumber(const std::string& text, long fallback)
{
    // Nine digits fit even a 32-bit long, so stol below cannot throw. A sign, a space or a tenth
    // digit gives the fallback instead.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::stol(text);
}

// One page of `all` from "index", "size" long (15 unless given); past the end "not_have" 1.
std::optional<base::Json> pageOf(const Request& request, const base::Json& all)
{
    const size_t index = static_cast<size_t>(pageNumber(request.param("index"), 0));
    // The clamp keeps a page at 1 to 100 records: "0" becomes 1 and "500" becomes 100.
    const size_t size = static_cast<size_t>(std::clamp(pageNumber(request.param("size"), 15), 1L, 100L));
    // Index 0 is let through even when there are no records, so an empty list gives an empty page
    // and not the "not_have" reply.
    if (index > 0 && index >= all.size())
        return std::nullopt;
    base::Json page = base::Json::array();
    // With 20 records, index 15 and size 15 this copies records 15 to 19.
    for (size_t i = index; i < all.size() && i < index + size; ++i)
        page.push_back(all[i]);
    return page;
}

base::Json noMore()
{
    return {{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}};
}

Reply recommended(const Request& request, const std::string& folder, PostStore& posts,
    const std::function<void(std::string&)>& fill)
{
    base::Json all = posts.listRecords(hotPostIds(folder));
    for (size_t i = 0; i < all.size(); ++i) {
        base::Json& record = all[i];
        // Every seventh post sits in a voice channel; the fifth is a site page.
        if (i % 7 == 2)
            record["voice_channel"] = 1;
        if (i == 4) {
            // fill rewrites the string in place, so it has to run before the address is copied
            // into the record.
            std::string url = "http://{{host}}/site/event.html";
            fill(url);
            record["url"] = url;
        }
    }
    auto page = pageOf(request, all);
    if (!page)
        return Reply::json(noMore());
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", *page}});
}

Reply carousel(const Request&, PostStore& posts, const std::function<void(std::string&)>& fill)
{
    std::string url = "http://{{host}}/site/Hills5102";
    fill(url);
    base::Json list = base::Json::array();
    const std::vector<std::string> ids = {"900001", "900005", "900003"};
    const base::Json records = posts.listRecords(ids);
    const std::vector<std::string> pictures = {"6010", "6002", "6007"};
    // Runs over the records that came back, not over ids, so a shorter result gives fewer items.
    // The modulo keeps the picture index in range whatever the number of records.
    for (size_t i = 0; i < records.size(); ++i)
        list.push_back({{"subject", base::stringValue(records[i], "subject")},
            {"img_id", std::stoll(pictures[i % pictures.size()])}, {"post_id", records[i]["post_id"]},
            {"url", nullptr}});
    // The reverse of the items above: they have a post_id and a null url, this one has post_id 0
    // and an address.
    list.push_back({{"subject", "西山五一徒步报名开始啦"}, {"img_id", 5102}, {"post_id", 0}, {"url", url}});
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
}

Reply linkList(const std::function<void(std::string&)>& fill)
{
    auto site = [&fill](const std::string& path) {
        std::string url = "http://{{host}}/site/" + path;
        fill(url);
        return url;
    };
    // The entries go out in this order, which is not the order of their ids. Each "pv" entry gets
    // its address from site, the "ys" entries name no page, and only id 1 asks for the red spot.
    base::Json list = base::Json::array({
        {{"id", 1}, {"type", "ys"}, {"name", "活动"}, {"title", "社区里正在进行的活动"}, {"img_id", 6005},
            {"url", ""}, {"showRedSpot", true}},
        {{"id", 3}, {"type", "ys"}, {"name", "广场"}, {"title", "最新回复、最热话题和图片话题"},
            {"img_id", 6002}, {"url", ""}, {"showRedSpot", false}},
        {{"id", 6}, {"type", "pv"}, {"name", "动态"}, {"title", "@我的、朋友和大家的动态"}, {"img_id", 6003},
            {"url", site("app/10001/atme")}, {"showRedSpot", false}},
        {{"id", 10}, {"type", "pv"}, {"name", "聊天"}, {"title", "私信、通讯录和附近的人"}, {"img_id", 6001},
            {"url", site("app/10001/friends")}, {"showRedSpot", false}},
        {{"id", 8}, {"type", "pv"}, {"name", "山间徒步"}, {"title", "周末一起去爬山"}, {"img_id", 7001},
            {"url", site("app/10001/channel/101")}, {"showRedSpot", false}},
        {{"id", 9}, {"type", "pv"}, {"name", "春季社区活动"}, {"title", "报名、路线和装备"}, {"img_id", 6004},
            {"url", site("event.html")}, {"showRedSpot", false}},
        {{"id", 2}, {"type", "ys"}, {"name", "附近"}, {"title", "看看身边的人"}, {"img_id", 6006},
            {"url", ""}, {"showRedSpot", false}},
        {{"id", 5}, {"type", "pv"}, {"name", "交易认证"}, {"title", "出售付费帖前先认证"}, {"img_id", 6008},
            {"url", site("app/10001/trade")}, {"showRedSpot", false}},
        {{"id", 7}, {"type", "pv"}, {"name", "我的交易"}, {"title", "买到和卖出的帖子"}, {"img_id", 6009},
            {"url", site("app/10001/orders")}, {"showRedSpot", false}},
    });
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
}

// "yyyy-MM-dd HH:mm:ss.SSS" of a local time `days` from now at `hour` o'clock.
std::string stamp(int days, int hour)
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // The shift is made in whole days of seconds before the split into local fields. The hour is
    // only printed, so the present time of day does not show in the result.
    now += static_cast<std::time_t>(days) * 86400;
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0. On 20 May, days -10 and hour 9 give 10 May,
    // 09:00:00.000.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:00:00.000", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, hour);
    return text;
}

Reply activities(const Request& request, const std::string& folder, PostStore& posts)
{
    std::vector<std::string> ids = hotPostIds(folder);
    // The min lets resize only shorten the list: 50 ids become 20, while 7 stay 7 and gain no
    // empty ids.
    ids.resize(std::min<size_t>(ids.size(), 20));
    base::Json all = posts.listRecords(ids);
    // The label is picked by position alone and is not worked out from the times set below. There
    // are nine, so post 9 starts again with the first; a null and the text "null" are both among
    // them.
    const std::vector<base::Json> tags
        = {"进行中", "报名中", nullptr, "null", "即将开始报名", "已结束", "", "周末", "报名中"};
    for (size_t i = 0; i < all.size(); ++i) {
        base::Json& record = all[i];
        record["act_time_info"] = tags[i % tags.size()];
        if (i % 6 == 5) {
            record["start_time"] = "";
            record["end_time"] = "";
        } else if (i % 6 == 4) {
            // Last year's activity.
            record["start_time"] = stamp(-400, 9);
            record["end_time"] = stamp(-399, 17);
        } else {
            // Each further post starts three days later and ends two days after its start: i 0 ran
            // from 10 to 8 days ago, i 3 runs from yesterday to tomorrow, and i 6 begins in 8
            // days.
            record["start_time"] = stamp(static_cast<int>(i) * 3 - 10, 9);
            record["end_time"] = stamp(static_cast<int>(i) * 3 - 8, 17);
        }
        // Gives counts on both sides of ten thousand: i 3 has 12000 + 4011 = 16011, i 1 has 86 + 7
        // = 93.
        record["read_num"] = i % 3 == 0 ? 12000 + static_cast<long>(i) * 1337 : 86 + static_cast<long>(i) * 7;
        // Posts 3, 7, 11 and so on have no pictures. Their img_wh goes too, so that no sizes are
        // left for pictures that are not listed.
        if (i % 4 == 3) {
            record["img_list"] = base::Json::array();
            record.erase("img_wh");
        }
    }
    auto page = pageOf(request, all);
    if (!page)
        return Reply::json(noMore());
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"plist", *page}});
}

} // namespace

std::optional<Reply> discoverAnswer(const Request& request, const std::string& folder, PostStore& posts,
    const std::function<void(std::string&)>& fill)
{
    // Nullopt means the request is not one of these, which differs from a refusal: that is a Reply
    // with "ret" 0.
    if (!request.api)
        return std::nullopt;
    const std::string route = request.route();
    if (route == "lbbs/get_new_hots2")
        return recommended(request, folder, posts, fill);
    if (route == "app/app_main_img_post")
        return carousel(request, posts, fill);
    if (route == "app/app_link_list")
        return linkList(fill);
    if (route == "lbbs/get_acts")
        return activities(request, folder, posts);
    return std::nullopt;
}

} // namespace standin
