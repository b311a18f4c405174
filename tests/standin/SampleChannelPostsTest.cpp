#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The first three actions list the same posts of a channel in different orders: by create_time
// with the newest first, by latest reply, and by reply_num with the highest first. The fourth
// gives the posts with the pinned flag.
constexpr const char* kTopics = "lbbs/new_bbs_posts2";
constexpr const char* kReplied = "lbbs/new_bbs_posts";
constexpr const char* kHot = "lbbs/hot_bbs_posts2";
constexpr const char* kPinned = "lbbs/bbs_tag_post2";

class SampleChannelPostsTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // A GET with the fields in its query, as the channel homes send their requests.
    base::Json get(const std::string& action, const Fields& fields)
    {
        // The action goes into the address as it stands; the values are percent encoded, since
        // they may hold Chinese text.
        std::string target = "/10001?action=" + action;
        for (const auto& [key, value] : fields)
            target += "&" + key + "=" + base::percentEncode(value);
        auto reply = client().Get(target);
        // Without a reply the result is a JSON null, the same as for a body that does not parse.
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // `secret`: the member's renewal secret, the sample's when empty.
    std::string sessionOf(const std::string& uid, const std::string& secret = "")
    {
        return get(
            "comm/get_udid_session", {{"udid", uid}, {"safe_md5", secret.empty() ? sampleSafe(uid) : secret}})
            .value("session_id", "");
    }

    base::Json page(const std::string& action, const std::string& channel, long begin)
    {
        return get(action,
            {{"id", channel}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", std::to_string(begin)},
                {"plen", "15"}, {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"},
                {"need_whs", "yes"}});
    }

    // Every post of a channel in one order, page after page until the service says there are no more.
    std::vector<base::Json> all(const std::string& action, const std::string& channel)
    {
        std::vector<base::Json> posts;
        // The bound of 500 ends the loop even if the service never says that there are no more
        // posts.
        for (long begin = 0; begin < 500;) {
            const base::Json reply = page(action, channel, begin);
            if (base::intValue(reply, "ret") == 0) {
                // The end must be stated: a reply with ret 0 has to carry not_have 1, or the test
                // that called this fails.
                EXPECT_EQ(base::intValue(reply, "not_have"), 1) << reply.dump();
                break;
            }
            const base::Json& list = reply["list"];
            EXPECT_LE(list.size(), 15u);
            for (const auto& post : list)
                posts.push_back(post);
            // begin moves on by the number of posts received, not by the fifteen asked for, so a
            // short page skips nothing. With 18 posts the requests would use begin 0, 15 and 18.
            begin += static_cast<long>(list.size());
            // An empty page with ret 1 would leave begin where it is and repeat the same request
            // for ever.
            if (list.empty())
                break;
        }
        return posts;
    }

    base::Json pinned(const std::string& channel, const std::string& tag = "1")
    {
        return get(kPinned,
            {{"app_kind", "tolvex_10001"}, {"kind_id", channel}, {"tag", tag}, {"begin", "0"}, {"plen", "3"},
                {"need_flag", "true"}});
    }

    static std::vector<std::string> ids(const base::Json& list)
    {
        std::vector<std::string> ids;
        for (const auto& post : list)
            ids.push_back(base::stringValue(post, "post_id"));
        return ids;
    }

    // Turns the vector into a JSON array, so that both forms read post_id in one place and keep
    // the order of the posts.
    static std::vector<std::string> ids(const std::vector<base::Json>& posts)
    {
        return ids(base::Json(posts));
    }

    // An empty session is still sent, as an empty s_id; that is how the tests below act as a
    // visitor.
    base::Json act(const std::string& action, const std::string& session, const Fields& fields)
    {
        Fields all = fields;
        all.emplace_back("s_id", session);
        return get(action, all);
    }
};

TEST_F(SampleChannelPostsTest, EachOrderGivesEveryPostOfTheChannelOnceAndPagesPastFifteen)
{
    const std::string count = base::stringValue(get("lbbs/bbs_info", {{"id", "101"}}), "theme_cnt");
    std::set<std::string> topics;
    for (const char* action : {kTopics, kReplied, kHot}) {
        SCOPED_TRACE(action);
        const std::vector<base::Json> posts = all(action, "101");
        // More than one page is needed for the paging to be tried at all, and it keeps the
        // unsigned topics.size() - 15 further down from wrapping.
        ASSERT_GT(posts.size(), 15u);
        EXPECT_EQ(std::to_string(posts.size()), count);
        const std::vector<std::string> order = ids(posts);
        // A set drops duplicates, so equal sizes mean that no post came twice, for example at the
        // border of two pages.
        const std::set<std::string> once(order.begin(), order.end());
        EXPECT_EQ(once.size(), order.size());
        // The first action fills topics and the two after it are compared with that set.
        if (topics.empty())
            topics = once;
        EXPECT_EQ(once, topics) << "every order lists the same posts";
        for (size_t i = 0; i < posts.size(); ++i) {
            EXPECT_EQ(base::stringValue(posts[i], "kind_id"), "101");
            if (i == 0)
                continue;
            // Equal neighbours are allowed, as two posts may share a time or a reply count. The
            // order by latest reply is not checked here; the next test does that by writing
            // replies.
            if (std::string(action) == kTopics) {
                EXPECT_GE(base::longLongValue(posts[i - 1], "create_time"),
                    base::longLongValue(posts[i], "create_time"));
            } else if (std::string(action) == kHot) {
                EXPECT_GE(base::longLongValue(posts[i - 1], "reply_num"),
                    base::longLongValue(posts[i], "reply_num"));
            }
        }
    }

    // The second page holds the rest; a begin at or past the end has no more.
    EXPECT_EQ(page(kTopics, "101", 15)["list"].size(), topics.size() - 15);
    // Positions start at 0, so a begin equal to the number of posts is already the first one past
    // the end.
    for (long begin : {static_cast<long>(topics.size()), 999L}) {
        const base::Json past = page(kTopics, "101", begin);
        EXPECT_EQ(base::intValue(past, "ret"), 0);
        EXPECT_EQ(base::intValue(past, "not_have"), 1);
    }
    // A channel with a few posts, the public one among them, and one with none.
    EXPECT_EQ(all(kTopics, "219").size(), 8u);
    // These counts are the sample's own: a post added to or taken from these channels changes
    // them.
    EXPECT_EQ(all(kHot, "44").size(), 6u);
    EXPECT_TRUE(page(kReplied, "223", 0)["list"].empty());
}

TEST_F(SampleChannelPostsTest, ARepliedPostRisesToTheTopOfTheLatestRepliesOnly)
{
    const std::vector<std::string> topics = ids(all(kTopics, "101"));
    // The topics run from newest to oldest, so the last entry is the oldest and the one before it
    // the next oldest.
    const std::string oldest = topics.back();
    const std::string older = topics[topics.size() - 2];
    // Older questions of the sample were answered lately: the two orders differ from the start.
    const std::vector<std::string> answered = ids(all(kReplied, "101"));
    EXPECT_NE(answered, topics);
    // If the oldest post led the replied order already, its rise after a reply would prove
    // nothing.
    ASSERT_NE(answered.front(), oldest);

    const std::string member = sessionOf("20002");
    ASSERT_EQ(base::intValue(
                  act("lbbs/new_reply_plus", member, {{"post_id", oldest}, {"content", "顶一下"}}), "ret"),
        1);
    EXPECT_EQ(ids(all(kReplied, "101")).front(), oldest);
    // The later reply goes above, whatever the clocks of this machine say.
    ASSERT_EQ(
        base::intValue(act("lbbs/new_reply_plus", member, {{"post_id", older}, {"content", "同去"}}), "ret"),
        1);
    // Both replies may fall in the same second, so this also shows that a tie is settled by the
    // order in which they were written.
    const std::vector<std::string> replied = ids(all(kReplied, "101"));
    EXPECT_EQ(std::vector<std::string>(replied.begin(), replied.begin() + 2),
        (std::vector<std::string>{older, oldest}));
    // A reply must not move a post in the order by creation time.
    EXPECT_EQ(ids(all(kTopics, "101")), topics);
}

TEST_F(SampleChannelPostsTest, ListItemsCarryPictureSizesFlagsAndCertificationTags)
{
    // The arrays below are optional in a post, so the loops would pass on a sample without
    // pictures or tags. The counts checked at the end rule that out.
    size_t tagged = 0;
    size_t pictured = 0;
    for (const char* channel : {"101", "44", "201", "219"})
        for (const auto& post : all(kTopics, channel)) {
            SCOPED_TRACE(post.dump());
            EXPECT_TRUE(base::has(post, "post_flag"));
            EXPECT_FALSE(base::stringOr(post, "subject", "").empty());
            for (const auto& picture : post.value("img_list", base::Json::array())) {
                const std::string id = base::stringValue(picture);
                // The sizes lie in one object under the picture's id: a picture 7001 would have
                // its width under w7001 and its height under h7001.
                EXPECT_GT(base::longLongValue(post["img_wh"], "w" + id), 0);
                EXPECT_GT(base::longLongValue(post["img_wh"], "h" + id), 0);
                ++pictured;
            }
            for (const auto& tag : post.value("user_group", base::Json::array())) {
                EXPECT_FALSE(base::stringOr(tag, "label_name", "").empty());
                // A tag opens its certification channel.
                const base::Json channel = get("lbbs/bbs_info", {{"id", base::stringValue(tag, "kind_id")}});
                EXPECT_EQ(base::intValue(channel, "k_status"), 128);
                ++tagged;
            }
        }
    EXPECT_GT(pictured, 10u);
    EXPECT_GT(tagged, 3u);
}

TEST_F(SampleChannelPostsTest, PinnedPostsAreTheChannelsFlaggedPostsAndAlwaysAnAnswer)
{
    const base::Json hiking = pinned("101");
    EXPECT_EQ(base::intValue(hiking, "ret"), 1);
    // Five, though three are asked for: the home shows four of them.
    ASSERT_EQ(hiking["list"].size(), 5u);
    for (const auto& post : hiking["list"]) {
        EXPECT_EQ(base::stringValue(post, "kind_id"), "101");
        // Pinned is the lowest bit of post_flag, and other bits may be set beside it: a value of 5
        // counts as pinned, a value of 4 does not.
        EXPECT_EQ(base::longLongValue(post, "post_flag") & 1, 1);
        EXPECT_FALSE(base::stringOr(post, "subject", "").empty());
    }
    EXPECT_EQ(pinned("219")["list"].size(), 2u);

    struct Case {
        const char* why;
        std::string channel, tag;
        int ret;
    };
    // Nothing to show is still a good answer, with ret 1 and an empty list, even for a channel
    // that does not exist. The unknown tag is what gets ret 0; it is tried on channel 101, which
    // has pinned posts, so the empty list is due to the tag.
    const std::vector<Case> cases = {
        {"a channel with no pinned post", "223", "1", 1},
        {"no channel", "", "1", 1},
        {"a channel there is not", "9999", "1", 1},
        {"a tag we do not keep", "101", "2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const base::Json reply = pinned(c.channel, c.tag);
        EXPECT_EQ(base::intValue(reply, "ret"), c.ret);
        // A reply that leaves the list out counts as empty too.
        EXPECT_TRUE(reply.value("list", base::Json::array()).empty());
    }
}

TEST_F(SampleChannelPostsTest, OnlyTheChannelsManagersPinUnpinAndDeleteItsPosts)
{
    const std::vector<base::Json> topics = all(kTopics, "101");
    std::string plain; // a post of 101, not pinned, by none of the members below
    // There is no break, so the last match stays: the oldest unpinned post by member 20005, as the
    // list runs from newest to oldest.
    for (const auto& post : topics)
        if (!(base::longLongValue(post, "post_flag") & 1) && base::stringValue(post, "uid") == "20005")
            plain = base::stringValue(post, "post_id");
    ASSERT_FALSE(plain.empty());
    // Kept to compare with after the refused requests, and as the source of posts that are known
    // to be pinned.
    const std::vector<std::string> before = ids(pinned("101")["list"]);

    struct Refused {
        const char* who;
        std::string uid; // "" for a request without a session
    };
    // The last two do manage channels, just not 101, so they show that rights are looked up for
    // the channel of the post.
    const std::vector<Refused> refused = {
        {"a visitor", ""},
        {"a member without rights", "20002"},
        {"a manager of another channel", "20003"},
        {"the creator of other channels", "20004"},
    };
    for (const auto& who : refused) {
        SCOPED_TRACE(who.who);
        const std::string session = who.uid.empty() ? std::string() : sessionOf(who.uid);
        // The "uid" a request names proves nothing: the session decides.
        for (const char* action : {"lbbs/bbs_post_set_flag", "lbbs/del_post"}) {
            const base::Json reply
                = act(action, session, {{"uid", "20001"}, {"post_id", plain}, {"flag", "1"}});
            EXPECT_EQ(base::intValue(reply, "ret"), 0) << action;
            EXPECT_FALSE(base::stringOr(reply, "msg", "").empty()) << action;
        }
        // The unpin is tried on a pinned post. On the plain one the list would look the same even
        // if the request had been obeyed.
        const base::Json unpin = act(
            "lbbs/bbs_post_clear_flag", session, {{"uid", "20001"}, {"post_id", before[0]}, {"flag", "1"}});
        EXPECT_EQ(base::intValue(unpin, "ret"), 0);
    }
    // The replies above only claim a refusal; reading the lists again shows that no post was
    // pinned, unpinned or deleted.
    EXPECT_EQ(ids(pinned("101")["list"]), before);
    EXPECT_EQ(all(kTopics, "101").size(), topics.size());

    // A super manager pins: the post keeps its other bits and joins the pinned list; unpinning clears
    // bit 1 only.
    const std::string manager = sessionOf("20001");
    // Reads the whole channel again on every call, so it gives the flag as the service holds it
    // now, or -1 when the post is not listed.
    auto flagOf = [&](const std::string& id) {
        for (const auto& post : all(kTopics, "101"))
            if (base::stringValue(post, "post_id") == id)
                return base::longLongValue(post, "post_flag");
        return -1LL;
    };
    // The plain post was picked with bit 1 clear, so a value of 4 would become 5 when pinned and
    // be 4 again when unpinned.
    const long long bits = flagOf(plain);
    ASSERT_EQ(base::intValue(act("lbbs/bbs_post_set_flag", manager,
                                 {{"uid", "20001"}, {"post_id", plain}, {"flag", "1"}}),
                  "ret"),
        1);
    EXPECT_EQ(flagOf(plain), bits | 1);
    const std::vector<std::string> withIt = ids(pinned("101")["list"]);
    EXPECT_EQ(withIt.size(), before.size() + 1);
    ASSERT_EQ(base::intValue(act("lbbs/bbs_post_clear_flag", manager,
                                 {{"uid", "20001"}, {"post_id", plain}, {"flag", "1"}}),
                  "ret"),
        1);
    EXPECT_EQ(flagOf(plain), bits);
    // The same ids in the same order: a post pinned and unpinned leaves no trace in the list.
    EXPECT_EQ(ids(pinned("101")["list"]), before);

    // The creator of channel 44 manages it.
    const std::string lakeside = ids(pinned("44")["list"]).at(0);
    // The requests of the creator carry no uid, so the right has to come from the session alone.
    const std::string creator = sessionOf("20004");
    EXPECT_EQ(base::intValue(
                  act("lbbs/bbs_post_clear_flag", creator, {{"post_id", lakeside}, {"flag", "1"}}), "ret"),
        1);
    EXPECT_TRUE(pinned("44")["list"].empty());

    // Deleting a pinned post takes it out of every list.
    const std::string gone = before[0];
    // The uid names the member 20005 while the session is the manager's, and it is the session
    // that allows the deletion.
    EXPECT_EQ(base::intValue(act("lbbs/del_post", manager, {{"uid", "20005"}, {"post_id", gone}}), "ret"), 1);
    // The four lists are read after the deletion, when this initializer is evaluated; one
    // collected earlier would still hold the post.
    for (const auto& list : {ids(pinned("101")["list"]), ids(all(kTopics, "101")), ids(all(kReplied, "101")),
             ids(all(kHot, "101"))})
        EXPECT_EQ(std::find(list.begin(), list.end(), gone), list.end());
}

TEST_F(SampleChannelPostsTest, WhoManagesAChannelGoesByTheRightsOfTheSessionsMember)
{
    const std::string folder = base::tmpFolder() + "/rights-sample";
    // Files left by an earlier run would be loaded along with the new ones, so the folder starts
    // empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/posts");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the sample is loaded. The post's author is 300, who is none of the members tried
    // below, so authorship cannot explain a permission.
    std::ofstream(folder + "/posts/51.json")
        << base::Json{{"post", {{"post_id", 51}, {"uid", 300}, {"subject", "题"}, {"kind_id", 7}}}}.dump();
    std::ofstream(folder + "/channels.json") << R"({"channels": [{"id": 7, "kind": "七号", "uid": 30004}]})";
    struct Case {
        std::string uid;
        base::Json rights;
        int ret;
    };
    // With pm 1 a member manages the channel without any kind_ids. With pm 2 the channel must be
    // in kind_ids, unless that list starts with 0. With pm 0 the member must have created it, and
    // pm -1 gives no rights. For channel 7, {5, 7} passes and {5} does not.
    const std::vector<Case> cases = {
        {"30001", {{"pm", 2}, {"kind_ids", {0}}}, 1}, // a first channel 0: every channel
        {"30002", {{"pm", 2}, {"kind_ids", {5, 7}}}, 1},
        {"30003", {{"pm", 2}, {"kind_ids", {5}}}, 0},
        {"30004", {{"pm", 0}}, 1}, // created it
        {"30005", {{"pm", 0}}, 0}, // created another
        {"30006", {{"pm", 1}}, 1},
        {"30007", {{"pm", -1}}, 0},
    };
    base::Json members = base::Json::array();
    for (const auto& c : cases) {
        // The rights are the base of the member's record; the sign-in fields are added to them.
        // safe_md5 has to match the secret that sessionOf() sends below, or the member gets no
        // session.
        base::Json member = c.rights;
        member["phone_uid"] = c.uid;
        member["safe_md5"] = "secret-of-" + c.uid;
        member["password"] = "x";
        members.push_back(member);
    }
    std::ofstream(folder + "/members.json") << base::Json{{"members", members}}.dump();
    // Comes after the posts, channels and members are written, as the service has to find them in
    // the folder.
    server().loadSample(folder);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const base::Json reply = act("lbbs/bbs_post_set_flag", sessionOf(c.uid, "secret-of-" + c.uid),
            {{"post_id", "51"}, {"flag", "1"}});
        EXPECT_EQ(base::intValue(reply, "ret"), c.ret) << reply.dump();
        // ret doubles as the expected number of pinned posts: 1 when the pin was accepted, 0 when
        // it was refused, as post 51 is the only one in the channel.
        EXPECT_EQ(pinned("7")["list"].size(), static_cast<size_t>(c.ret));
        // Member 30006 has pm 1 and may unpin whoever pinned. Without this step the pin of 30002
        // would still be there when 30003 is refused, and the count of 0 would fail.
        act("lbbs/bbs_post_clear_flag", sessionOf("30006", "secret-of-30006"),
            {{"post_id", "51"}, {"flag", "1"}});
    }
}

} // namespace
} // namespace velmora::test
