#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SampleChannelsTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(sampleFolder());
    }

    static std::string sampleFolder() { return base::Bundle::main().folder() + "/sample"; }

    // Reads the channels file directly, past the service, so that tests have something independent
    // to compare its answers with. A file that is missing or does not parse gives a JSON null.
    static base::Json sample()
    {
        std::ifstream in(sampleFolder() + "/channels.json");
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return base::parseJson(text).value_or(base::Json());
    }

    // A form POST, as the client sends its actions.
    base::Json call(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        std::string form;
        // The separator goes before every field but the first. The action is not part of the form:
        // it stays in the address.
        for (const auto& [key, value] : fields)
            form += (form.empty() ? "" : "&") + key + "=" + base::percentEncode(value);
        auto reply = client().Post("/10001?action=" + action, form, "application/x-www-form-urlencoded");
        // No reply becomes a JSON null, as does a body that is not JSON.
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // The same fields in the query of a GET.
    base::Json get(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        std::string target = "/10001?action=" + action;
        for (const auto& [key, value] : fields)
            target += "&" + key + "=" + base::percentEncode(value);
        auto reply = client().Get(target);
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // The secret for a member of the sample comes from sampleSafe(); a reply without session_id
    // gives an empty string.
    std::string sessionOf(const std::string& uid)
    {
        return call("comm/get_udid_session", {{"udid", uid}, {"safe_md5", sampleSafe(uid)}})
            .value("session_id", "");
    }

    // begin and plen are strings so that a test can also send values that are not numbers, or that
    // fit no integer.
    base::Json page(const std::string& classId, const std::string& begin, const std::string& plen)
    {
        return get("lbbs/new_class_api",
            {{"op", "class_kinds"}, {"class_id", classId}, {"begin", begin}, {"plen", plen}});
    }

    // The key is a parameter because the lists name their ids differently: kind_id for channels,
    // class_id for categories, id for followed rows. A reply without a list gives no ids.
    static std::vector<std::string> ids(const base::Json& reply, const char* key = "kind_id")
    {
        std::vector<std::string> ids;
        for (const auto& item : reply.value("list", base::Json::array()))
            ids.push_back(base::stringValue(item, key));
        return ids;
    }

    // The followed record a member's download gets, parsed; null without one.
    base::Json downloaded(const std::string& session, const std::string& uid, const std::string& ver = "0")
    {
        base::Json reply = get("pindao/user_pindaolist", {{"s_id", session}, {"uid", uid}, {"ver", ver}});
        // The service leaves the list out when it has nothing newer than ver, so null here means
        // that the client is up to date, or that it was refused.
        if (!base::has(reply, "list"))
            return nullptr;
        // The record travels as JSON text inside a JSON string, so it has to be parsed a second
        // time.
        return base::parseJson(base::stringValue(reply, "list")).value_or(base::Json());
    }

    // Reads just the version number, which the reply carries also for a member who has never saved
    // a record; it is 0 then.
    long long versionOf(const std::string& session, const std::string& uid)
    {
        return base::longLongValue(
            get("pindao/user_pindaolist", {{"s_id", session}, {"uid", uid}, {"ver", "0"}}), "ver");
    }
};

TEST_F(SampleChannelsTest, TheSampleCoversEveryKindAndMatchesWhatThePostsSay)
{
    const base::Json file = sample();
    const base::Json& channels = file["channels"];
    ASSERT_GE(channels.size(), 30u);
    std::set<long long> kinds;
    std::set<std::string> classes;
    // The ids are compared as text, so it does not matter whether the file writes them as numbers
    // or strings.
    for (const auto& category : file["classes"])
        classes.insert(base::stringValue(category, "class_id"));
    for (const auto& channel : channels) {
        SCOPED_TRACE(channel.dump());
        kinds.insert(base::longLongValue(channel, "k_status"));
        EXPECT_TRUE(classes.count(base::stringValue(channel, "class_id")));
        // Every channel's picture is one the stand-in serves from the sample.
        EXPECT_TRUE(std::filesystem::exists(
            sampleFolder() + "/images/" + base::stringValue(channel, "img_id") + ".png"));
        EXPECT_FALSE(base::stringOr(channel, "desc", "").empty());
    }
    // The comparison is exact: a kind that disappears from the sample fails, and so does one that
    // is added without being listed here.
    EXPECT_EQ(kinds, (std::set<long long>{0, 1, 2, 3, 4, 8, 16, 32, 64, 128, 256}));

    // The channels of the sample's posts keep the name and picture their posts show.
    const base::Json posts = call("lbbs/new_posts_action2", {{"begin", "0"}, {"plen", "50"}});
    ASSERT_GE(posts.value("list", base::Json::array()).size(), 8u);
    std::set<std::string> seen;
    for (const auto& post : posts["list"]) {
        const std::string id = base::stringValue(post, "kind_id");
        SCOPED_TRACE(id);
        seen.insert(id);
        // The record comes from the channels file and the name from the post, two sources that
        // could drift apart. The record must give the name twice, as kind and as kind_name.
        const base::Json info = get("lbbs/bbs_info", {{"id", id}});
        EXPECT_EQ(base::intValue(info, "ret"), 1);
        EXPECT_EQ(base::stringValue(info, "kind"), base::stringValue(post, "bbs_kind"));
        EXPECT_EQ(base::stringValue(info, "kind_name"), base::stringValue(post, "bbs_kind"));
        EXPECT_EQ(base::stringValue(info, "img_id"), base::stringValue(post, "kind_img_id"));
    }
    // Without this floor the loop could pass with all the posts in a single channel.
    EXPECT_GE(seen.size(), 4u);
    // And the kind their post pages show.
    for (const auto& [id, kind] : std::vector<std::pair<std::string, int>>{
             {"101", 1}, {"102", 1}, {"103", 4}, {"104", 1}, {"105", 32}, {"106", 64}, {"107", 128}})
        EXPECT_EQ(base::intValue(get("lbbs/bbs_info", {{"id", id}}), "k_status"), kind) << id;
}

TEST_F(SampleChannelsTest, CategoriesPageTheirChannelsAndSayWhenThereAreNoMore)
{
    const base::Json categories
        = get("lbbs/new_class_api", {{"op", "class_list"}, {"app_kind", "tolvex_10001"}});
    EXPECT_EQ(base::intValue(categories, "ret"), 1);
    // Stops the test on a mismatch, since the next check reads the first entry.
    ASSERT_EQ(ids(categories, "class_id"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(base::stringValue(categories["list"][0], "class_name"), "户外运动");

    // Page by page, the category's channels come once each, in order, with the record's keys.
    std::vector<std::string> all;
    // The loop has no condition of its own and ends on not_have, or on a failed assertion. The
    // eight channels come as pages of 3, 3 and 2, for begin 0, 3 and 6, and the third page must
    // already say that it is the last.
    for (int begin = 0;; begin += 3) {
        const base::Json reply = page("1", std::to_string(begin), "3");
        ASSERT_EQ(base::intValue(reply, "ret"), 1) << begin;
        const auto some = ids(reply);
        all.insert(all.end(), some.begin(), some.end());
        for (const auto& channel : reply["list"]) {
            EXPECT_EQ(base::stringValue(channel, "class_name"), "户外运动");
            for (const char* key : {"id", "kind", "img_id", "desc", "user_num", "post_num", "cur_post_num",
                     "reply_num", "create_time", "uid", "k_status", "kind_auth", "class_id"})
                EXPECT_TRUE(base::has(channel, key)) << key;
        }
        if (base::intValue(reply, "not_have") == 1)
            break;
        // A page that does not say it is the last must be full, so a short one without the mark
        // fails here instead of looping on.
        ASSERT_EQ(some.size(), 3u);
    }
    // The expected order is the order of the category, not that of the ids: 44 stands between 101
    // and 106.
    EXPECT_EQ(all, (std::vector<std::string>{"101", "44", "106", "107", "3101", "201", "202", "203"}));
    // Eight channels take positions 0 to 7, so begin 8 is the first with nothing to give.
    const base::Json past = page("1", "8", "3");
    EXPECT_EQ(base::intValue(past, "ret"), 0);
    EXPECT_EQ(base::intValue(past, "not_have"), 1);

    // What a hostile or careless client sends.
    struct Case {
        std::string classId, begin, plen;
        int ret;
        size_t size;
        std::string first;
    };
    // A begin that is negative or no number counts as 0, while a huge one stays past the end
    // instead of wrapping round. With begin 2, two of the eight channels are skipped, which leaves
    // six, and 106 comes first. An empty page size gives ten of the 36 channels. The category is
    // matched as a whole, so "1 OR 1=1" finds nothing.
    const std::vector<Case> cases = {
        {"1", "abc", "10", 1, 8, "101"}, // not a number: from the start
        {"1", "-3", "10", 1, 8, "101"},
        {"1", "2", "x", 1, 6, "106"}, // page size not a number: ten
        {"1", "0", "0", 1, 8, "101"},
        {"1", "99999999999999999999999", "10", 0, 0, ""}, // past every channel
        {"1", "0", "99999999999", 1, 8, "101"},
        {"", "0", "100", 1, 36, "101"}, // no category: every channel, fifty at most
        {"", "0", "", 1, 10, "101"},
        {"99", "0", "10", 0, 0, ""},
        {"1 OR 1=1", "0", "10", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.classId + "|" + c.begin + "|" + c.plen);
        const base::Json reply = page(c.classId, c.begin, c.plen);
        EXPECT_EQ(base::intValue(reply, "ret"), c.ret);
        EXPECT_EQ(ids(reply).size(), c.size);
        // at() throws on an empty list, so the first id is read only where rows are expected.
        if (!c.first.empty()) {
            EXPECT_EQ(ids(reply).at(0), c.first);
        }
    }
    EXPECT_EQ(base::intValue(get("lbbs/new_class_api", {{"op", "drop"}}), "ret"), 0);
}

TEST_F(SampleChannelsTest, ChannelRecordsCountTheirPostsAndAnUnknownChannelIsRefused)
{
    const base::Json hiking = get("lbbs/bbs_info", {{"id", "101"}, {"uid", "20001"}});
    EXPECT_EQ(base::intValue(hiking, "ret"), 1);
    EXPECT_EQ(base::stringValue(hiking, "kind"), "山间徒步");
    // Its topics are the sample's posts in it.
    const base::Json posts = call("lbbs/new_bbs_posts2", {{"id", "101"}, {"begin", "0"}, {"plen", "100"}});
    // The record gives its counts as text or number; both sides are compared as text. The page of
    // 100 is meant to take in the whole channel at once.
    EXPECT_EQ(base::stringValue(hiking, "theme_cnt"), std::to_string(posts["list"].size()));
    EXPECT_GE(posts["list"].size(), 2u);
    EXPECT_EQ(base::intValue(hiking, "k_status"), 1);
    EXPECT_EQ(hiking["fansList"].size(), 5u);

    // A channel without posts counts the topics its record gives.
    const base::Json notices = get("lbbs/bbs_info", {{"id", "223"}});
    EXPECT_EQ(base::intValue(notices, "k_status"), 8);
    // This channel has no posts to count, so the two names for the total must agree, and likewise
    // the two for today.
    EXPECT_EQ(base::stringValue(notices, "theme_cnt"), base::stringValue(notices, "post_num"));
    EXPECT_EQ(base::stringValue(notices, "today_num"), base::stringValue(notices, "cur_post_num"));

    // The id must match exactly: "101 " with its trailing space is not taken for channel 101.
    for (const char* id : {"9999", "", "0", "abc", "101 "}) {
        SCOPED_TRACE(id);
        const base::Json unknown = get("lbbs/bbs_info", {{"id", id}});
        EXPECT_EQ(base::intValue(unknown, "ret"), 0);
        EXPECT_FALSE(base::stringOr(unknown, "msg", "").empty());
    }
}

// A channel's post counts are the posts its list holds, in every record the stand-in gives of it, and a
// post written now counts in both.
TEST_F(SampleChannelsTest, EveryChannelCountsThePostsItsListHolds)
{
    // Seconds since 1970 in UTC. The day's start is found by shifting eight hours ahead, cutting
    // to whole days and shifting back. For 1700000000 the shifted value is 1700028800, cut to
    // 1700006400, which gives 1699977600: midnight in China, a little over six hours earlier.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The community's day begins at midnight in China.
    const long long dayStart = (now + 8 * 3600) / 86400 * 86400 - 8 * 3600;
    // Counts what the list really holds: first is the number of posts, second the number of those
    // created since the day began.
    const auto listed = [&](const std::string& id) {
        std::pair<long long, long long> counts{0, 0};
        const base::Json posts = call("lbbs/new_bbs_posts2", {{"id", id}, {"begin", "0"}, {"plen", "100"}});
        for (const auto& post : posts.value("list", base::Json::array())) {
            ++counts.first;
            counts.second += base::longLongValue(post, "create_time") >= dayStart ? 1 : 0;
        }
        return counts;
    };
    // Gives the record's own counts in the same order as listed(), total first and today second,
    // so that the pairs can be compared directly.
    const auto counted = [](const base::Json& record) {
        return std::make_pair(
            base::longLongValue(record, "post_num"), base::longLongValue(record, "cur_post_num"));
    };
    // Counts the channels visited; if the categories came back empty, the loops would check
    // nothing and still pass.
    size_t channels = 0;
    const base::Json file = sample();
    for (const auto& category : file["classes"]) {
        // Channels are collected category by category, so a channel whose category is not in the
        // file would not be visited.
        const base::Json records = page(base::stringValue(category, "class_id"), "0", "100");
        for (const auto& record : records.value("list", base::Json::array())) {
            const std::string id = base::stringValue(record, "kind_id");
            SCOPED_TRACE(id);
            ++channels;
            const auto expected = listed(id);
            // The same pair is checked in the category's record and in the channel's own, as a
            // count kept right in one could be stale in the other.
            EXPECT_EQ(counted(record), expected);
            const base::Json info = get("lbbs/bbs_info", {{"id", id}});
            EXPECT_EQ(counted(info), expected);
            EXPECT_EQ(base::longLongValue(info, "today_num"), expected.second);
            EXPECT_EQ(base::longLongValue(info, "theme_cnt"), expected.first);
        }
    }
    EXPECT_GE(channels, 30u);
    // The channels the sample once gave thousands of posts list none or two.
    EXPECT_EQ(counted(get("lbbs/bbs_info", {{"id", "3101"}})), std::make_pair(0LL, 0LL));
    EXPECT_EQ(counted(get("lbbs/bbs_info", {{"id", "106"}})).first, listed("106").first);

    // Taken just before the post is written; this channel starts with no posts, so both numbers go
    // from 0 to 1.
    const auto before = counted(get("lbbs/bbs_info", {{"id", "3101"}}));
    const std::string session = sessionOf("20002");
    // The post is written under the session of the member named as its uid. It is created now, so
    // it has to count for today as well as in the total.
    const base::Json written = call("lbbs/new_post_plus",
        {{"uid", "20002"}, {"subject", "今天的新帖"}, {"kind_id", "3101"}, {"content", "刚写的"}, {"xid", ""},
            {"xkind", ""}, {"xlen", ""}, {"nm_post", "no"}, {"img_id", "0"}, {"s_id", session}});
    ASSERT_EQ(base::intValue(written, "ret"), 1) << written.dump();
    const auto after = counted(get("lbbs/bbs_info", {{"id", "3101"}}));
    EXPECT_EQ(after, std::make_pair(before.first + 1, before.second + 1));
}

TEST_F(SampleChannelsTest, TheRecordNamesItsCreatorOnlyToTheCreatorsSessionAndListsFans)
{
    struct Case {
        const char* why;
        std::string member; // whose session asks; "" for none
        std::string channel;
        int creator;
    };
    // Every request names uid 20001, the creator of channel 101, so differences between the cases
    // come from the session or the channel. Being a super manager is not enough: creator says who
    // made the channel, not who may manage it.
    const std::vector<Case> cases = {
        {"its creator", "20001", "101", 1},
        {"another member naming the creator's uid", "20004", "101", 0},
        {"no session naming the creator's uid", "", "101", 0},
        {"a creator of another channel", "20004", "44", 1},
        {"a super manager who did not create it", "20001", "44", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // No sign-in is tried for an empty member; s_id is then sent empty.
        const std::string session = c.member.empty() ? std::string() : sessionOf(c.member);
        const base::Json record
            = get("lbbs/bbs_info", {{"s_id", session}, {"uid", "20001"}, {"id", c.channel}});
        EXPECT_EQ(base::intValue(record, "ret"), 1);
        EXPECT_EQ(base::intValue(record, "creator"), c.creator);
    }

    // The fans row reads the fan count and each fan's head picture.
    for (const char* id : {"101", "44", "201", "219"}) {
        SCOPED_TRACE(id);
        const base::Json record = get("lbbs/bbs_info", {{"id", id}});
        EXPECT_GT(base::longLongValue(record, "user_num"), 0);
        // The fans are read in the loop below, which would check nothing if the list were empty.
        ASSERT_GE(record["fansList"].size(), 2u);
        for (const auto& fan : record["fansList"]) {
            // The head picture is looked up in the sample's folder by its id, so a fan whose
            // picture the sample lacks is caught here.
            EXPECT_TRUE(std::filesystem::exists(
                sampleFolder() + "/images/" + base::stringValue(fan, "tx_id") + ".png"));
            EXPECT_FALSE(base::stringOr(fan, "name", "").empty());
        }
    }
}

TEST_F(SampleChannelsTest, EditableSettingsAreTheChannelsRecordAndAnUnknownChannelIsRefused)
{
    const base::Json settings = get("lbbs/get_bbs_info", {{"id", "101"}});
    EXPECT_EQ(base::intValue(settings, "ret"), 1);
    // The values are those of the sample's record for channel 101 and have to follow it. They are
    // compared as text, so a number and its string form are equal here.
    const std::vector<std::pair<const char*, std::string>> expected = {{"id", "101"}, {"kind", "山间徒步"},
        {"img_id", "7001"}, {"k_status", "1"}, {"kind_auth", "0"}, {"uid", "20001"}, {"user_num", "24"},
        {"class_id", "1"}, {"class_name", "户外运动"}, {"addr", "北京市海淀区香山路"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(base::stringValue(settings, key), value) << key;
    EXPECT_FALSE(base::stringOr(settings, "desc", "").empty());
    EXPECT_FALSE(base::stringOr(settings, "tips", "").empty());

    // An unknown, an empty and a non-numeric id are all refused with a message, so a client has
    // something to show.
    for (const char* id : {"9999", "", "abc"}) {
        const base::Json unknown = get("lbbs/get_bbs_info", {{"id", id}});
        EXPECT_EQ(base::intValue(unknown, "ret"), 0) << id;
        EXPECT_FALSE(base::stringOr(unknown, "msg", "").empty()) << id;
    }
}

TEST_F(SampleChannelsTest, AChannelsTemplateComesWithItsVoiceClipAndTheNamesOfItsAttachments)
{
    // Asks anew on each call, so that the same lambda shows a channel's template before and after
    // it is set.
    auto templateOf = [&](const std::string& channel) {
        return get("lbbs/bbs_kind_post_temp", {{"kind_id", channel}});
    };
    const base::Json form = templateOf("101");
    EXPECT_EQ(base::intValue(form, "ret"), 1);
    EXPECT_FALSE(base::stringOr(form, "title", "").empty());
    EXPECT_EQ(base::stringValue(form, "subject"), base::stringValue(form, "title"));
    // The voice clip is described by three fields together: xkind names the type, while xid and
    // xlen must both be positive.
    EXPECT_EQ(base::stringValue(form, "xkind"), "audio");
    EXPECT_GE(base::longLongValue(form, "xid"), 1);
    EXPECT_GE(base::longLongValue(form, "xlen"), 1);
    // The content's attachment tag names a file the reply describes.
    const std::string content = base::stringValue(form, "content");
    // The number after "file:" is the attachment's id, and the same id ends the keys in file_info:
    // 7702 leads to file_name_7702, file_type_7702 and file_size_7702.
    ASSERT_NE(content.find("[file:7702:"), std::string::npos);
    EXPECT_EQ(base::stringValue(form["file_info"], "file_name_7702"), "徒步装备清单.txt");
    EXPECT_EQ(base::stringValue(form["file_info"], "file_type_7702"), "txt");
    // The expected size is taken from the file itself, so the attachment may be edited without
    // touching this test.
    EXPECT_EQ(base::longLongValue(form["file_info"], "file_size_7702"),
        static_cast<long long>(
            std::filesystem::file_size(sampleFolder() + "/files/attachments/gear-list.txt")));

    // Known channels without a template and channels that do not exist get the same refusal. The
    // content must be absent, not just empty.
    for (const char* channel : {"102", "219", "", "9999"}) {
        const base::Json none = templateOf(channel);
        EXPECT_EQ(base::intValue(none, "ret"), 0) << channel;
        EXPECT_FALSE(base::has(none, "content")) << channel;
    }

    // A post its channel's manager makes the template is what the channel's new posts start from; a
    // member without rights changes nothing.
    const base::Json refused = call("lbbs/bbs_kind_post_set_temp",
        {{"s_id", sessionOf("20002")}, {"post_id", "880093"}, {"kind_id", "102"}});
    EXPECT_EQ(base::intValue(refused, "ret"), 0);
    EXPECT_EQ(base::intValue(templateOf("102"), "ret"), 0);
    const base::Json set = call("lbbs/bbs_kind_post_set_temp",
        {{"s_id", sessionOf("20001")}, {"post_id", "880093"}, {"kind_id", "102"}});
    EXPECT_EQ(base::intValue(set, "ret"), 1);
    const base::Json photo = templateOf("102");
    EXPECT_EQ(base::intValue(photo, "ret"), 1);
    // The template takes over the subject and the content of post 880093, so these texts must
    // match that post in the sample.
    EXPECT_EQ(base::stringValue(photo, "subject"),
        "求推荐：新手第一双徒步鞋怎么选？预算八百以内，主要走城郊的山路，偶尔有碎石和泥地，脚背比较高");
    EXPECT_EQ(base::stringValue(photo, "content"), "大家有什么建议欢迎留言。");
}

TEST_F(SampleChannelsTest, AChannelOnlyThePostsKnowAnswersAsThePostsSay)
{
    // A small sample of its own: channel 7 is known only from a post, and channel 8 only from the
    // channels file.
    const std::string folder = base::tmpFolder() + "/channels-sample";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/posts");
    // The name of channel 7 is in the post and its kind in the page part; the answers below have
    // to bring the two together. The temporary stream closes at the end of the statement, so the
    // file is complete when the sample is loaded.
    std::ofstream(folder + "/posts/51.json") << base::Json{
        {"post", {{"post_id", 51}, {"uid", 300}, {"subject", "题"}, {"kind_id", 7}, {"bbs_kind", "七号"}}},
        {"page", {{"k_status", 2}}}}.dump();
    // There are no categories in this file, which the last two checks rely on.
    std::ofstream(folder + "/channels.json") << R"({"channels": [{"id": 8, "kind": "八号", "k_status": 4}]})";
    server().loadSample(folder);

    const base::Json seven = get("lbbs/bbs_info", {{"id", "7"}});
    EXPECT_EQ(base::intValue(seven, "ret"), 1);
    EXPECT_EQ(base::stringValue(seven, "kind_name"), "七号");
    EXPECT_EQ(base::intValue(seven, "k_status"), 2);
    // Counted from the single post, as there is no record that could give a number.
    EXPECT_EQ(base::stringValue(seven, "theme_cnt"), "1");
    const base::Json eight = get("lbbs/bbs_info", {{"id", "8"}});
    EXPECT_EQ(base::stringValue(eight, "kind"), "八号");
    // Neither posts nor a post count in the record: the total is 0, not a missing value.
    EXPECT_EQ(base::stringValue(eight, "theme_cnt"), "0");
    // A sample without categories has none to list, and no channel of a category.
    EXPECT_TRUE(get("lbbs/new_class_api", {{"op", "class_list"}})["list"].empty());
    EXPECT_EQ(base::intValue(page("1", "0", "10"), "ret"), 0);
}

TEST_F(SampleChannelsTest, EachMembersPermissionGoesByTheMemberItNamesElseTheSession)
{
    // uid is what the request names and session the member who asks; they differ on purpose in
    // most cases, to show which of the two the answer follows.
    struct Case {
        std::string uid; // the member asked about
        std::string session; // "" for a request without a session
        long long pm;
        std::vector<std::string> kinds;
    };
    // When 20002 asks about 20001 the answer is pm 1, the right of 20001 and not the -1 of the one
    // asking. With neither a known member nor a session the answer is again -1 and no channels,
    // still with ret 1.
    const std::vector<Case> cases = {
        {"20001", "20002", 1, {"101"}},
        {"20002", "20001", -1, {}},
        {"20003", "", 2, {"107"}},
        {"20004", "20002", 0,
            {"44", "201", "205", "104", "207", "216", "226", "219"}}, // the channels it created
        // A uid that names no member (a device's id) asks for the session's own.
        {"device-1", "20001", 1, {"101"}},
        {"device-1", "", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid + " asked by " + c.session);
        const std::string session = c.session.empty() ? std::string() : sessionOf(c.session);
        const base::Json reply = get("c/user_pm", {{"s_id", session}, {"uid", c.uid}});
        EXPECT_EQ(base::intValue(reply, "ret"), 1);
        EXPECT_EQ(base::longLongValue(reply, "pm"), c.pm);
        std::vector<std::string> kinds;
        for (const auto& kind : reply.value("kind_ids", base::Json::array()))
            kinds.push_back(base::stringValue(kind, "kind_id"));
        // The order of the channels counts too, as the vectors are compared entry by entry.
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST_F(SampleChannelsTest, AFollowedRecordSavedComesBackOnlyToAnOlderVersion)
{
    const std::string session = sessionOf("20001");
    // The sample's member follows six channels, one pinned.
    const base::Json first = downloaded(session, "20001");
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["list"].size(), 6u);
    int pinned = 0;
    // top_pindao is 0 or 1, so the sum is the number of pinned channels.
    for (const auto& item : first["list"])
        pinned += base::intValue(item, "top_pindao");
    EXPECT_EQ(pinned, 1);
    const long long version = versionOf(session, "20001");
    EXPECT_GT(version, 0);
    // A client that already has this version gets no list, which downloaded() turns into null.
    EXPECT_TRUE(downloaded(session, "20001", std::to_string(version)).is_null());

    // The upload: a form POST of the whole record as JSON text.
    base::Json record = first;
    // One channel is dropped and another added, so the record still has six entries and a check of
    // its length alone would not notice the change.
    record["list"].erase(record["list"].begin());
    record["list"].push_back(
        {{"id", 215}, {"kind", "drunmel_pd"}, {"title", "读书会"}, {"img_id", 8018}, {"desc", ""}});
    const base::Json saved
        = call("pindao/save_user_pindaolist", {{"s_id", session}, {"uid", "20001"}, {"list", record.dump()}});
    EXPECT_EQ(base::intValue(saved, "ret"), 1);
    // Saving raises the version by exactly one, so a device that still holds the old number is
    // sent the new record.
    EXPECT_EQ(versionOf(session, "20001"), version + 1);
    // The whole record must come back as it was uploaded, not only its channel ids.
    EXPECT_EQ(downloaded(session, "20001", std::to_string(version)), record);
    EXPECT_TRUE(downloaded(session, "20001", std::to_string(version + 1)).is_null());
    // A version the client cannot have had, or none that reads, gets the record again.
    EXPECT_TRUE(downloaded(session, "20001", "-1").is_object());
    EXPECT_TRUE(downloaded(session, "20001", "x").is_object());

    // The follow guide's GET sends the bare list; it is kept as a record the device can upload again.
    const base::Json guide = get(
        "pindao/save_user_pindaolist", {{"s_id", session}, {"uid", "20001"}, {"list", R"({"list":[]})"}});
    EXPECT_EQ(base::intValue(guide, "ret"), 1);
    EXPECT_EQ(downloaded(session, "20001"), (base::Json{{"ret", "1"}, {"list", base::Json::array()}}));

    // A member who never saved has version 0 and no record to send.
    const std::string other = sessionOf("20006");
    // Version 0 equals the ver that downloaded() sends by default, so such a member is never sent
    // a list.
    EXPECT_EQ(versionOf(other, "20006"), 0);
    EXPECT_TRUE(downloaded(other, "20006").is_null());
    EXPECT_TRUE(get("lbbs/follow_kind_list", {{"s_id", other}, {"uid", "20006"}})["list"].empty());
}

TEST_F(SampleChannelsTest, OnlyTheSessionsMemberReadsOrWritesItsFollowedChannels)
{
    const std::string owner = sessionOf("20001");
    const std::string other = sessionOf("20002");
    const long long version = versionOf(owner, "20001");
    // A list that would be accepted, so that the cases using it are refused for their uid or
    // session alone.
    const std::string list = R"({"ret":"1","list":[]})";

    struct Case {
        const char* why;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // Each case spoils one thing and leaves the rest valid, so a failure points to the check that
    // is missing. The last three have a proper uid and session but a list that is broken, has the
    // wrong outer type, or holds an object where the array belongs.
    const std::vector<Case> refused = {
        {"no uid", {{"s_id", owner}, {"list", list}}},
        {"no session", {{"uid", "20001"}, {"list", list}}},
        {"another member's session", {{"s_id", other}, {"uid", "20001"}, {"list", list}}},
        {"a session that was never issued", {{"s_id", "forged"}, {"uid", "20001"}, {"list", list}}},
        {"no list", {{"s_id", owner}, {"uid", "20001"}}},
        {"not JSON", {{"s_id", owner}, {"uid", "20001"}, {"list", "{\"list\":["}}},
        {"a bare array", {{"s_id", owner}, {"uid", "20001"}, {"list", "[]"}}},
        {"a list that is not an array", {{"s_id", owner}, {"uid", "20001"}, {"list", R"({"list":{}})"}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        const base::Json reply = call("pindao/save_user_pindaolist", c.fields);
        EXPECT_EQ(base::intValue(reply, "ret"), 0);
        EXPECT_FALSE(base::stringOr(reply, "msg", "").empty());
    }
    // A refusal could still have written something; a stored record would have raised the version.
    EXPECT_EQ(versionOf(owner, "20001"), version) << "nothing was stored";

    // Both ways to read are held to the same rule: the session must belong to the member named,
    // and a uid must be given even by the owner.
    for (const char* action : {"pindao/user_pindaolist", "lbbs/follow_kind_list"}) {
        SCOPED_TRACE(action);
        const base::Json reply = get(action, {{"s_id", other}, {"uid", "20001"}, {"ver", "0"}});
        EXPECT_EQ(base::intValue(reply, "ret"), 0);
        EXPECT_FALSE(base::has(reply, "list"));
        EXPECT_EQ(base::intValue(get(action, {{"s_id", owner}}), "ret"), 0);
    }
}

TEST_F(SampleChannelsTest, TheFollowedListGivesTheRowsOfTheRecordAsTheChannelsStandNow)
{
    const std::string session = sessionOf("20001");
    // Starts from the six channels already followed, so the rows of known channels can be checked
    // beside the added ones.
    base::Json record = downloaded(session, "20001");
    ASSERT_TRUE(record.is_object());
    // Items the page must leave out, and a channel the sample does not know.
    record["list"].push_back({{"id", 0}, {"kind", "drunmel_pd"}, {"title", "零"}, {"img_id", 1}});
    record["list"].push_back({{"id", 105}, {"kind", "other"}, {"title", "别的"}, {"img_id", 1}});
    // The id and top_pindao are strings here, while the items before it use numbers for the id;
    // the service has to read both forms.
    record["list"].push_back({{"id", "990"}, {"kind", "drunmel_pd"}, {"title", "旧频道"}, {"img_id", 4711},
        {"desc", "已经不在了"}, {"top_pindao", "0"}, {"create_time", 1700000000}});
    ASSERT_EQ(base::intValue(call("pindao/save_user_pindaolist",
                                 {{"s_id", session}, {"uid", "20001"}, {"list", record.dump()}}),
                  "ret"),
        1);

    // Of the nine items saved, the one with id 0 and the one of another kind are left out, so
    // seven rows remain, in the order of the record. The channel the sample does not know is kept.
    const base::Json reply = get("lbbs/follow_kind_list", {{"s_id", session}, {"uid", "20001"}});
    EXPECT_EQ(base::intValue(reply, "ret"), 1);
    EXPECT_EQ(ids(reply, "id"), (std::vector<std::string>{"101", "102", "103", "104", "204", "219", "990"}));
    for (const auto& row : reply["list"])
        for (const char* key : {"id", "title", "img_id", "desc", "top_pindao", "create_time", "unread_cnt",
                 "post_num", "cur_post_num", "uid", "post_id"})
            EXPECT_TRUE(row.contains(key)) << key << " in " << row.dump();

    // The first row is a channel the sample knows. Its description is the text of the newest post
    // and its create_time and uid also come from that post, so they change when a newer post is
    // added to channel 101.
    const base::Json hiking = reply["list"][0];
    EXPECT_EQ(base::intValue(hiking, "top_pindao"), 1);
    EXPECT_EQ(base::stringValue(hiking, "title"), "山间徒步");
    EXPECT_EQ(base::stringValue(hiking, "img_id"), "7001");
    // Its latest activity is its newest post.
    EXPECT_EQ(base::stringValue(hiking, "post_id"), "880100");
    EXPECT_EQ(base::stringValue(hiking, "desc"), "周末去了趟西山，秋天的颜色太好看了");
    EXPECT_EQ(base::longLongValue(hiking, "create_time"), 1797226774);
    EXPECT_EQ(base::stringValue(hiking, "uid"), "20001");

    // The last of the seven rows. With no channel to look up, its title, description and time are
    // what the member saved, and post_id is present but empty.
    const base::Json gone = reply["list"][6];
    EXPECT_EQ(base::intValue(gone, "top_pindao"), 0);
    EXPECT_EQ(base::stringValue(gone, "title"), "旧频道");
    EXPECT_EQ(base::stringValue(gone, "desc"), "已经不在了");
    EXPECT_EQ(base::longLongValue(gone, "create_time"), 1700000000);
    EXPECT_EQ(base::stringValue(gone, "post_id"), "");
}

TEST_F(SampleChannelsTest, ChannelSearchFindsNamesHoldingTheTitleAndPages)
{
    // Search replies use their own keys, kind_list and bbs_kind, so ids() does not fit them.
    auto names = [](const base::Json& reply) {
        std::vector<std::string> out;
        for (const auto& record : reply.value("kind_list", base::Json::array()))
            out.push_back(base::stringValue(record, "bbs_kind"));
        return out;
    };
    // Six names hold the word, so pages of four split them into four and two; begin 4 must go on
    // exactly where the first page ended.
    const base::Json first = get("lbbs/kind_search", {{"title", "摄影"}, {"begin", "0"}, {"plen", "4"}});
    EXPECT_EQ(base::intValue(first, "ret"), 1);
    EXPECT_EQ(names(first), (std::vector<std::string>{"城市摄影", "摄影课堂", "摄影", "手机摄影"}));
    EXPECT_EQ(base::stringValue(first["kind_list"][0], "kind_id"), "102");
    EXPECT_FALSE(base::stringValue(first["kind_list"][0], "desc").empty());
    EXPECT_EQ(names(get("lbbs/kind_search", {{"title", "摄影"}, {"begin", "4"}, {"plen", "4"}})),
        (std::vector<std::string>{"星空摄影", "摄影师认证"}));
    // Every name contains the empty string, so an empty title needs its own rule: it finds nothing
    // instead of listing every channel.
    EXPECT_TRUE(names(get("lbbs/kind_search", {{"title", ""}, {"begin", "0"}, {"plen", "10"}})).empty());
    EXPECT_TRUE(
        names(get("lbbs/kind_search", {{"title", "没有这个"}, {"begin", "0"}, {"plen", "10"}})).empty());
}

} // namespace
} // namespace velmora::test
