#include "StandinTestSupport.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "core/crypto/DesJsonField.h"
#include "core/crypto/MyMD5.h"
#include "standin/PostStore.h"
#include "standin/SampleCommunity.h"

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// The sample's posts as the client meets them: the post page, its reply pages and the acts on them.
class PostStoreTest : public SampleTest {
protected:
    static constexpr const char* kRich = "900001"; // by member 20001, with pictures, voice and two files
    static constexpr const char* kLong = "900002"; // 230 replies, made from its id

    // Every reply of a post, page by page in one order, until "not_have".
    std::vector<base::Json> allReplies(
        const std::string& post, bool newestFirst, const std::string& session = "")
    {
        std::vector<base::Json> replies;
        // The step equals the page length, so pages neither overlap nor leave gaps. With 230
        // replies, the page at 225 holds the last five and the one at 250 reports the end.
        for (int begin = 0;; begin += 25) {
            base::Json page = call(newestFirst ? "lbbs/post_last_replys" : "lbbs/post_replys",
                {{"post_id", post}, {"begin", std::to_string(begin)}, {"len", "25"}, {"need_imgs", "yes"}},
                session);
            // The end page answers ret 0, as refusals do, so it has to be recognised before ret is
            // expected to be 1.
            if (base::intValue(page, "not_have") == 1) {
                EXPECT_EQ(base::intValue(page, "ret"), 0);
                return replies;
            }
            EXPECT_EQ(base::intValue(page, "ret"), 1) << page.dump();
            // Stops the walk on a refused or empty page, and after 10000 in case the end is never
            // reported. The replies gathered so far are returned, so the caller's count shows the
            // shortfall.
            if (!page["list"].is_array() || page["list"].empty() || begin > 10000)
                return replies;
            for (const auto& reply : page["list"])
                replies.push_back(reply);
        }
    }

    // Keeps the order of the replies, so the first id of a newest-first walk is the reply written
    // last.
    static std::vector<std::string> ids(const std::vector<base::Json>& replies)
    {
        std::vector<std::string> out;
        for (const auto& reply : replies)
            out.push_back(base::stringValue(reply, "reply_id"));
        return out;
    }

    // Asks for the first ten replies along with the post. Who is asking is told by the session, as
    // "uid" stays "0" whoever reads; without a session the page is read as nobody.
    base::Json postInfo(const std::string& post, const std::string& session = "")
    {
        return call("lbbs/post_info2",
            {{"post_id", post}, {"uid", "0"}, {"need_pm", "true"}, {"begin", "0"}, {"len", "10"},
                {"need_flag", "true"}, {"need_imgs", "yes"}, {"post_view", "hlink"}, {"need_file", "yes"}},
            session);
    }
};

TEST_F(PostStoreTest, RepliesPageInBothOrdersAndTheFirstPageComesWithThePost)
{
    base::Json info = postInfo(kLong);
    ASSERT_EQ(base::intValue(info, "ret"), 1);
    EXPECT_EQ(base::intValue(info, "reply_num"), 230);

    const auto oldest = allReplies(kLong, false);
    const auto newest = allReplies(kLong, true);
    ASSERT_EQ(oldest.size(), 230u);
    std::vector<std::string> reversed = ids(newest);
    std::reverse(reversed.begin(), reversed.end());
    // Both walks must meet the same replies, one exactly backwards.
    EXPECT_EQ(ids(oldest), reversed);
    // A page repeated in both walks could still match when reversed, so the ids are also counted
    // without duplicates.
    EXPECT_EQ(std::set<std::string>(reversed.begin(), reversed.end()).size(), 230u);

    // Floors count up in the oldest-first order; the post's first page is that order's first page.
    for (size_t i = 0; i < oldest.size(); ++i)
        ASSERT_EQ(base::longLongValue(oldest[i], "layer"), static_cast<long long>(i + 1));
    ASSERT_EQ(info["list"].size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(info["list"][i], oldest[i]);

    // Some replies are answered, some carry pictures with their sizes; the same post always gets the
    // same replies.
    size_t answered = 0;
    size_t pictured = 0;
    for (const auto& reply : oldest) {
        // Counts replies that have sub-replies, not the sub-replies themselves: one with three
        // adds 1.
        answered += reply["sub_list"].empty() ? 0 : 1;
        if (base::stringValue(reply, "content").find("[img:") != std::string::npos) {
            ++pictured;
            EXPECT_FALSE(reply["img_wh"].empty()) << reply.dump();
        }
    }
    EXPECT_GT(answered, 40u);
    EXPECT_GT(pictured, 10u);
    // A second community built on the same folder is asked directly, without HTTP. It has seen
    // none of the calls above, so an equal fourth reply shows that replies do not depend on what
    // was asked before.
    standin::SampleCommunity again(folder(), [this] { return server().hostPort(); });
    standin::Request request;
    request.api = true;
    request.query = {{"action", "lbbs/post_replys"}, {"post_id", kLong}, {"begin", "0"}, {"len", "25"}};
    auto page = again.answer(request);
    ASSERT_TRUE(page);
    EXPECT_EQ(base::parseJson(page->body).value_or(base::Json())["list"][3], oldest[3]);

    // Past the end, and a post that does not exist.
    EXPECT_EQ(base::intValue(call("lbbs/post_replys", {{"post_id", kLong}, {"begin", "230"}, {"len", "10"}}),
                  "not_have"),
        1);
    EXPECT_EQ(base::intValue(postInfo("123"), "ret"), 0);
    EXPECT_EQ(base::intValue(call("lbbs/post_replys", {{"post_id", "-1"}, {"begin", "0"}}), "ret"), 0);
}

// A member has one level in every answer: lists, post pages, made replies, a reply written now, the
// profile, the me tab and the visitors.
TEST_F(PostStoreTest, EachMemberAnswersOneLevelEverywhere)
{
    // Maps each uid to the distinct levels seen for it. A member with one level everywhere ends
    // with a set of one.
    std::map<std::string, std::set<int>> levels;
    // Walks the whole answer, so sub-replies and other nested records are found wherever they sit.
    // It is a std::function because the lambda calls itself by name, which an auto variable would
    // not allow.
    std::function<void(const base::Json&)> collect = [&](const base::Json& tree) {
        if (tree.is_object()) {
            if (base::has(tree, "uid") && base::has(tree, "user_level"))
                levels[base::stringValue(tree, "uid")].insert(base::intValue(tree, "user_level"));
            for (const auto& value : tree)
                collect(value);
        } else if (tree.is_array()) {
            for (const auto& value : tree)
                collect(value);
        }
    };
    const std::string member = sessionOf("20001");
    // Written before anything is collected, so that the new reply is among those read below, next
    // to the made ones.
    ASSERT_EQ(base::intValue(
                  call("lbbs/new_reply_plus", {{"post_id", kLong}, {"content", "我也去过"}}, member), "ret"),
        1);
    collect(call("lbbs/new_posts_action2", {{"begin", "0"}, {"plen", "50"}}));
    for (const char* channel : {"101", "103", "211"})
        collect(call("lbbs/new_bbs_posts2", {{"id", channel}, {"begin", "0"}, {"plen", "50"}}));
    for (const char* post : {kRich, kLong}) {
        collect(postInfo(post));
        for (const auto& reply : allReplies(post, false))
            collect(reply);
        collect(call("lbbs/post_visitors", {{"post_id", post}, {"begin", "0"}, {"plen", "50"}}));
    }
    for (const char* uid : {"20001", "20002", "20004"})
        collect(call("sns/get_user_info_wy", {{"to_uid", uid}}, member));
    collect(call("c/get_user_info", {{"phone_uid", "20001"}, {"all_info", "1"}}, member));

    // Both numbers go in the message, since a failure here does not say which answer disagreed.
    for (const auto& [uid, seen] : levels)
        EXPECT_EQ(seen.size(), 1u) << "member " << uid << " has " << seen.size() << " levels";
    // Two known levels are pinned as well. Indexing a uid that was never collected gives an empty
    // set, so this also fails when the walk found nothing.
    EXPECT_EQ(levels["20001"], (std::set<int>{8}));
    EXPECT_EQ(levels["20002"], (std::set<int>{5}));
}

// Every post a list carries names its author's level, also the older posts the sample gave none: a
// row without one shows level 0 beside the member's real level in the next row.
TEST_F(PostStoreTest, EveryListedPostNamesItsAuthorsOneLevel)
{
    std::map<std::string, std::set<int>> levels;
    std::vector<base::Json> lists = {call("lbbs/new_posts_action2", {{"begin", "0"}, {"plen", "100"}})};
    for (const char* channel : {"104", "103", "101"})
        lists.push_back(call("lbbs/new_bbs_posts2", {{"id", channel}, {"begin", "0"}, {"plen", "100"}}));
    // An answer without a list counts as an empty one and is passed over; the checks on named
    // members at the end catch the case where nothing was listed.
    for (const auto& list : lists)
        for (const auto& post : list.value("list", base::Json::array())) {
            SCOPED_TRACE(post.dump());
            // Anonymous posts are left out: they are not required to name a level.
            if (base::intValue(post, "is_nm") > 0)
                continue;
            ASSERT_TRUE(base::has(post, "user_level"));
            levels[base::stringValue(post, "uid")].insert(base::intValue(post, "user_level"));
        }
    for (const auto& [uid, seen] : levels)
        EXPECT_EQ(seen.size(), 1u) << "member " << uid;
    EXPECT_EQ(levels["20002"], (std::set<int>{5}));
    // The level itself is left open here. Exactly one must have been seen, which also proves that
    // this member has a post in the lists.
    EXPECT_EQ(levels["20006"].size(), 1u);
}

// The music channel's grid pages ten at a time: its second page holds other posts than its first, not
// the same titles again.
TEST_F(PostStoreTest, TheMusicChannelsPagesHoldDifferentPosts)
{
    std::set<std::string> ids;
    std::set<std::string> titles;
    size_t listed = 0;
    for (const char* begin : {"0", "10"})
        for (const auto& post : call("lbbs/new_bbs_posts", {{"id", "103"}, {"begin", begin}, {"plen", "10"}})
                                    .value("list", base::Json::array())) {
            // Counts every row, repeated or not, to be held against the two sets, which drop
            // repeats.
            ++listed;
            ids.insert(base::stringValue(post, "post_id"));
            titles.insert(base::stringValue(post, "subject"));
        }
    // More than ten rows means that the second page is not empty. Were it the first page again, 20
    // rows would leave only ten ids and ten titles.
    EXPECT_GT(listed, 10u);
    EXPECT_EQ(ids.size(), listed);
    EXPECT_EQ(titles.size(), listed);
}

// A made reply that says it shows a picture shows one right after saying so.
TEST_F(PostStoreTest, AReplyAnnouncingAPictureShowsIt)
{
    const std::string announced = "附一张我拍的：";
    size_t seen = 0;
    for (const char* post : {kLong, "900006", "880086", "880058"})
        for (const auto& reply : allReplies(post, false)) {
            const std::string content = base::stringValue(reply, "content");
            // find() and size() both count bytes, so the position plus the length lands right
            // behind the announcement although its characters take several bytes each.
            const size_t at = content.find(announced);
            if (at == std::string::npos)
                continue;
            ++seen;
            SCOPED_TRACE(content);
            EXPECT_EQ(content.compare(at + announced.size(), 5, "[img:"), 0);
            EXPECT_FALSE(reply["img_wh"].empty());
        }
    // Without this the test would pass if no reply made the announcement at all.
    EXPECT_GE(seen, 3u);
}

// Asks for sample posts as two members and compares the fields the post page is built from. Cases
// where the answer depends on the reader appear twice, once for each member.
TEST_F(PostStoreTest, PostInfoAnswersThePageFieldsOfEachSamplePost)
{
    const std::string owner = sessionOf("20001");
    const std::string other = sessionOf("20002");
    struct Case {
        const char* post;
        // Points at one of the two strings above, so that comparing addresses later tells which
        // member is asking.
        const std::string* session;
        int kind;
        const char* view;
        int voiceChannel;
        int anonymous;
        int purchase; // -1: no "is_purchase"
        size_t groups;
    };
    // Post 900007 shows the effect of the reader: it lists two groups for 20001 and one for 20002.
    const Case cases[] = {
        {kRich, &owner, 1, "text", 0, 0, -1, 0},
        {"900003", &other, 1, "hlink", 0, 0, -1, 0},
        {"900004", &owner, 32, "text", 0, 0, 0, 0}, // money, not bought
        {"900004", &other, 32, "text", 0, 0, 1, 0}, // bought
        {"900005", &owner, 64, "text", 0, 0, 1, 0}, // points, its author
        {"900005", &other, 64, "text", 0, 0, 0, 0},
        {"900006", &other, 4, "text", 1, 0, -1, 0},
        {"900007", &owner, 128, "text", 0, 0, -1, 2},
        {"900007", &other, 128, "text", 0, 0, -1, 1},
        {"900008", &other, 1, "text", 0, 1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.post) + " as " + (c.session == &owner ? "20001" : "20002"));
        base::Json info = postInfo(c.post, *c.session);
        ASSERT_EQ(base::intValue(info, "ret"), 1) << info.dump();
        EXPECT_EQ(base::intValue(info, "k_status"), c.kind);
        EXPECT_EQ(base::stringValue(info, "post_view"), c.view);
        EXPECT_EQ(base::intValue(info, "voice_channel"), c.voiceChannel);
        EXPECT_EQ(base::intValue(info, "is_nm"), c.anonymous);
        // A missing field is turned into -1, so that a free post is not mistaken for a paid one
        // that was not bought.
        EXPECT_EQ(base::has(info, "is_purchase") ? base::intValue(info, "is_purchase") : -1, c.purchase);
        EXPECT_EQ(info["user_group"].size(), c.groups);
        // In these rows "pm" depends on the reader alone: 1 for 20001 and -1 for 20002, whatever
        // the post.
        EXPECT_EQ(base::intValue(info, "pm"), c.session == &owner ? 1 : -1);
        // Who has not bought a paid post gets its free preview only.
        if (c.purchase == 0) {
            EXPECT_EQ(base::stringValue(info, "content"), base::stringValue(info, "content_simple"));
        } else if (c.purchase == 1) {
            EXPECT_NE(base::stringValue(info, "content"), base::stringValue(info, "content_simple"));
        }
    }

    // Without a session: no rights, no certification tags, nothing bought.
    base::Json anonymous = postInfo("900004");
    EXPECT_EQ(base::intValue(anonymous, "pm"), -1);
    // The same post counts as bought for 20002 above, so the answer follows the session and not
    // the post.
    EXPECT_EQ(base::intValue(anonymous, "is_purchase"), 0);
    // The voice clip of the radio programme comes as the record's fields; the neighbours are its
    // channel's.
    base::Json radio = postInfo("900006");
    EXPECT_EQ(base::stringValue(radio, "xkind"), "audio");
    EXPECT_EQ(base::stringValue(radio, "xid"), "3101");
    base::Json rich = postInfo(kRich);
    EXPECT_EQ(base::stringValue(rich, "up_post_id"), "880100");
    // The neighbours follow the order of the post list: 880100, this post, then the long one.
    // Asking from the long post must lead back here.
    EXPECT_EQ(base::stringValue(rich, "down_post_id"), kLong);
    EXPECT_EQ(base::stringValue(postInfo(kLong), "up_post_id"), kRich);
    // The post's pictures come with their sizes in pixels.
    EXPECT_EQ(base::intValue(rich["img_wh"], "w6001"), 300);
    EXPECT_EQ(base::intValue(rich["img_wh"], "h6001"), 225);
}

// Voice lengths travel in milliseconds: the record's "xlen" beside its text and the tags in the text.
// No clip is shorter than a second (the recorder keeps none), so a length under 1000 was written in
// seconds.
TEST_F(PostStoreTest, VoiceLengthsAreMillisecondsInEveryPostReplyAndTemplate)
{
    // Counts lengths that were really checked, over all the records below.
    size_t clips = 0;
    // Looks at a record in both places where a length can stand. It takes posts, replies and
    // templates alike, and "where" names the record in a failure.
    auto check = [&clips](const base::Json& record, const std::string& where) {
        // A record with no "xlen" is passed over, as there is no length to judge.
        if (base::stringValue(record, "xkind") == "audio" && base::has(record, "xlen")) {
            ++clips;
            EXPECT_GE(base::longLongValue(record, "xlen"), 1000) << where;
        }
        for (const char* key : {"content", "content_simple"}) {
            const std::string text = base::stringValue(record, key);
            // One text may hold several tags; the search resumes one character after the start of
            // the last.
            for (size_t at = text.find("[yy:"); at != std::string::npos; at = text.find("[yy:", at + 1)) {
                const size_t end = text.find(']', at);
                // The length stands between the last colon and the bracket. In "[yy:7:3200]" the
                // bracket is at 10 and that colon at 5, so the four characters from 6 give 3200.
                const size_t colon = text.rfind(':', end);
                // An unclosed tag has to stop the check here, before the bracket's position is
                // used to cut out the number.
                ASSERT_NE(end, std::string::npos) << where;
                ++clips;
                EXPECT_GE(std::stoll(text.substr(colon + 1, end - colon - 1)), 1000) << where << ": " << text;
            }
        }
    };
    // Opened on the sample folder only to learn the post ids. The records themselves are still
    // fetched through the actions.
    standin::PostStore store(folder(), [](std::string&) {}, {});
    const std::vector<std::string> posts = store.postIds();
    ASSERT_GT(posts.size(), 100u);
    for (const std::string& post : posts) {
        check(postInfo(post), "post " + post);
        // Every reply, in pages as long as the store gives.
        for (int begin = 0; begin < 10000; begin += 200) {
            // The page length asked for has to equal the loop's step, or replies between two pages
            // would go unchecked.
            const base::Json page = call("lbbs/post_replys",
                {{"post_id", post}, {"begin", std::to_string(begin)}, {"len", "200"}, {"need_imgs", "yes"}});
            const base::Json* list = base::find(page, "list");
            // Takes a missing or empty list as the end, without looking at "not_have" as
            // allReplies() does.
            if (!list || !list->is_array() || list->empty())
                break;
            for (const auto& reply : *list)
                check(reply, "post " + post + " reply " + base::stringValue(reply, "reply_id"));
        }
    }
    for (const char* channel : {"101", "107"})
        check(call("lbbs/bbs_kind_post_temp", {{"kind_id", channel}}), std::string("template ") + channel);
    EXPECT_GT(clips, 30u);
}

// The post page shows a web-page post's text as the page's HTML, converting nothing: such a text holds
// no post-text tags or faces, and its addresses are the targets of anchors.
TEST_F(PostStoreTest, APostShownAsAWebPageHoldsHtmlNotPostTextMarkup)
{
    // Matches in either letter case. A face needs three digits: "[f001]" is found, "[f12]" is not.
    const std::regex markup(R"(\[(f[0-9]{3}|img:|yy:|file:))", std::regex::icase);
    size_t pages = 0;
    standin::PostStore store(folder(), [](std::string&) {}, {});
    for (const std::string& post : store.postIds()) {
        const base::Json info = postInfo(post);
        // Posts with "k_status" 4 are passed over even when their view is "hlink", so the rule is
        // not tested on them.
        if (base::stringValue(info, "post_view") != "hlink" || base::intValue(info, "k_status") == 4)
            continue;
        ++pages;
        const std::string text = base::stringValue(info, "content");
        EXPECT_FALSE(std::regex_search(text, markup)) << post << ": " << text;
        // The six characters before each address must open an href attribute. The position is
        // compared with 6 first, because subtracting from a smaller unsigned value would wrap
        // round.
        for (size_t at = text.find("http://"); at != std::string::npos; at = text.find("http://", at + 1))
            EXPECT_TRUE(at >= 6 && text.compare(at - 6, 6, "href=\"") == 0)
                << post << ": " << text.substr(at);
    }
    // At least one post must have gone through the checks, or the loop has shown nothing.
    EXPECT_GE(pages, 1u);
}

// Follows a download from the post page to the bytes: the page names the file, a member trades its
// id for an address, and that address serves the whole file or a range of it.
TEST_F(PostStoreTest, TheDownloadKeyNamesAnAddressServedWithRanges)
{
    const std::string member = sessionOf("20002");
    // The file's id is part of each key, so the fields ending in 7701 describe one file and those
    // ending in 7702 another.
    base::Json files = postInfo(kRich)["file_info"];
    EXPECT_EQ(base::stringValue(files, "file_name_7701"), "西山环线轨迹.gpx");
    EXPECT_EQ(base::stringValue(files, "file_type_7702"), "txt");

    // The file id travels enciphered in "data". A failed encipherment is reported but does not
    // stop the test, since a fatal assertion cannot be used in a lambda that returns a value.
    auto key = [&](const std::string& id, const std::string& session) {
        auto data = DesJsonField::text({{"file_id", id}});
        EXPECT_TRUE(data);
        return call("upload/get_signa", {{"data", data.value_or("")}}, session);
    };
    base::Json answer = key("7701", member);
    const auto found = downloadPath(answer);
    ASSERT_TRUE(found);
    const std::string path = *found;

    auto whole = client().Get(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    // Size and MD5 are held against what the post page announced, so the address must serve that
    // very file.
    EXPECT_EQ(static_cast<long long>(whole->body.size()), base::longLongValue(files, "file_size_7701"));
    EXPECT_EQ(MyMD5::md5OfBytes(whole->body), base::stringValue(files, "file_md5_7701"));

    // A paused download resumes where it stopped.
    auto rest = client().Get(path, {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, whole->body.substr(1000));
    // The last position is inclusive, hence the size less one: a file of 5000 bytes would give
    // "bytes 1000-4999/5000".
    EXPECT_EQ(rest->get_header_value("Content-Range"),
        "bytes 1000-" + std::to_string(whole->body.size() - 1) + "/" + std::to_string(whole->body.size()));
    // A range starting at the size itself begins one past the last byte, the smallest start that
    // cannot be met.
    auto past = client().Get(path, {{"Range", "bytes=" + std::to_string(whole->body.size()) + "-"}});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, 416);

    // What is refused: an unknown file, a field that does not decipher, no member, no session.
    EXPECT_EQ(base::intValue(key("9999", member), "ret"), 0);
    EXPECT_EQ(base::stringValue(call("upload/get_signa", {{"data", "bm90IGNpcGhlcg=="}}, member), "msg"),
        "参数错误");
    // A device's session is known but has no member behind it, so the answer asks for a login.
    // With no session at all the answer is a session error instead.
    EXPECT_EQ(base::stringValue(key("7701", deviceSession()), "msg"), "请先登录");
    EXPECT_EQ(base::stringValue(key("7701", ""), "msg"), "session_error");
}

// Writes replies as 20002 and reads them back without a session, so what is seen is what anybody
// would see.
TEST_F(PostStoreTest, RepliesAndSubRepliesJoinThePostForEveryone)
{
    const std::string writer = sessionOf("20002");
    // Counted first, since the test does not fix how many replies the sample gives this post.
    const size_t before = allReplies(kRich, false).size();
    // The writer is the session's member, whatever "uid" the request names.
    base::Json sent = call("lbbs/new_reply_plus",
        {{"post_id", kRich}, {"content", "我也报名[f001]"}, {"uid", "20001"}, {"xid", ""}, {"xkind", ""},
            {"xlen", ""}},
        writer);
    ASSERT_EQ(base::intValue(sent, "ret"), 1) << sent.dump();
    auto replies = allReplies(kRich, false);
    ASSERT_EQ(replies.size(), before + 1);
    EXPECT_EQ(base::stringValue(replies.back(), "uid"), "20002");
    EXPECT_EQ(base::stringValue(replies.back(), "content"), "我也报名[f001]");
    // Floors start at 1, so the new reply's floor equals the new count.
    EXPECT_EQ(base::longLongValue(replies.back(), "layer"), static_cast<long long>(before + 1));
    // The reply that ends the oldest-first order must open the newest-first one.
    EXPECT_EQ(ids(allReplies(kRich, true)).front(), base::stringValue(replies.back(), "reply_id"));
    EXPECT_EQ(base::intValue(postInfo(kRich), "reply_num"), static_cast<int>(before + 1));

    // A voice-only reply, and one with nothing.
    EXPECT_EQ(base::intValue(call("lbbs/new_reply_plus",
                                 {{"post_id", kRich}, {"content", ""}, {"xid", "905"}, {"xkind", "audio"},
                                     {"xlen", "32"}},
                                 writer),
                  "ret"),
        1);
    // An empty text was accepted because a voice clip came with it; the next call, with neither,
    // is refused.
    EXPECT_EQ(base::stringValue(allReplies(kRich, true).front(), "xid"), "905");
    // The length comes back exactly as it was sent.
    EXPECT_EQ(base::stringValue(allReplies(kRich, true).front(), "xlen"), "32");
    EXPECT_EQ(
        base::intValue(call("lbbs/new_reply_plus", {{"post_id", kRich}, {"content", ""}}, writer), "ret"), 0);

    // A sub-reply goes after the reply's others.
    const std::string first = base::stringValue(replies.front(), "reply_id");
    // The oldest reply keeps its place when others are added behind it, so asking for one reply
    // from 0 below finds the same one again.
    const size_t subs = replies.front()["sub_list"].size();
    const base::Json answered
        = call("lbbs/post_sub_reply", {{"reply_id", first}, {"content", "同去"}}, writer);
    ASSERT_EQ(base::intValue(answered, "ret"), 1);
    // Both kinds of reply earn points the page shows.
    EXPECT_TRUE(base::has(answered, "point") && base::has(answered, "exp"));
    // Reads the answer of the first reply, kept since the start of the test.
    EXPECT_TRUE(base::has(sent, "point") && base::has(sent, "exp"));
    base::Json refreshed = call("lbbs/post_replys", {{"post_id", kRich}, {"begin", "0"}, {"len", "1"}});
    ASSERT_EQ(refreshed["list"][0]["sub_list"].size(), subs + 1);
    EXPECT_EQ(base::stringValue(refreshed["list"][0]["sub_list"].back(), "content"), "同去");
    EXPECT_EQ(base::stringValue(refreshed["list"][0]["sub_list"].back(), "uid"), "20002");

    // Refused: an unknown reply, a device without a member, no session at all.
    EXPECT_EQ(
        base::intValue(call("lbbs/post_sub_reply", {{"reply_id", "77"}, {"content", "x"}}, writer), "ret"),
        0);
    EXPECT_EQ(
        base::stringValue(
            call("lbbs/new_reply_plus", {{"post_id", kRich}, {"content", "x"}}, deviceSession()), "msg"),
        "请先登录");
    EXPECT_EQ(base::stringValue(call("lbbs/new_reply_plus", {{"post_id", kRich}, {"content", "x"}}), "msg"),
        "session_error");
    // Only the text reply and the voice reply add to the count. The sub-reply lives inside its
    // parent, and the refused calls must have left nothing behind.
    EXPECT_EQ(allReplies(kRich, false).size(), before + 2);
}

// Tries deletions under different rights, on a post by the manager and on one by the plain member,
// then counts what is left on both.
TEST_F(PostStoreTest, OnlyThePostsAuthorTheRepliesWriterOrAManagerDeletes)
{
    const std::string manager = sessionOf("20001"); // also the author of the rich post
    const std::string member = sessionOf("20002"); // no rights in the channels
    // A post of 20002's own, with replies by others.
    const std::string ownPost = "879911";
    // Makes sure of the sample first: the case of an author deleting on their own post means
    // nothing if the post is somebody else's.
    ASSERT_EQ(base::stringValue(postInfo(ownPost), "uid"), "20002");

    call("lbbs/new_reply_plus", {{"post_id", kRich}, {"content", "我的回复"}}, member);
    // The reply just written heads the newest-first order, which gives its id without relying on
    // the answer to the write.
    const std::string mine = ids(allReplies(kRich, true)).front();
    // Read after the member's reply was added, so its size includes that reply.
    const auto rich = allReplies(kRich, false);
    const std::string others = base::stringValue(rich[0], "reply_id"); // by 20005
    const auto own = allReplies(ownPost, false);
    std::vector<std::string> byOthers;
    for (const auto& reply : own)
        if (base::stringValue(reply, "uid") != "20002")
            byOthers.push_back(base::stringValue(reply, "reply_id"));
    // Two are needed because two of the cases each delete one.
    ASSERT_GE(byOthers.size(), 2u);

    struct Case {
        const char* name;
        std::string session;
        std::string reply;
        int ret;
    };
    // The rows run in order and each changes what the next one finds. The member's own reply goes
    // in the second row, so the manager meets it already gone in the fifth. The reply in the first
    // row has to survive, as the last row tries it again.
    const Case cases[] = {
        // Naming the writer in "uid" gives no right.
        {"another's reply on another's post", member, others, 0},
        {"the writer's own reply", member, mine, 1},
        {"a reply on the deleter's own post", member, byOthers[0], 1},
        {"a manager, on a post not theirs", manager, byOthers[1], 1},
        {"a reply already gone", manager, mine, 0},
        {"a device nobody logged in on", deviceSession(), others, 0},
    };
    for (const auto& c : cases) {
        // Each request names 20005 in "uid", yet the refused rows stay refused: the session
        // decides, not the field.
        base::Json answer = call("lbbs/del_reply", {{"reply_id", c.reply}, {"uid", "20005"}}, c.session);
        EXPECT_EQ(base::intValue(answer, "ret"), c.ret) << c.name << ": " << answer.dump();
    }

    // The gap closes: later replies move up one ordinal, and the counts follow.
    const auto after = allReplies(ownPost, false);
    // Two cases deleted from this post, one by its author and one by the manager.
    ASSERT_EQ(after.size(), own.size() - 2);
    for (const auto& reply : after)
        EXPECT_TRUE(base::stringValue(reply, "reply_id") != byOthers[0]
            && base::stringValue(reply, "reply_id") != byOthers[1]);
    EXPECT_EQ(base::intValue(postInfo(ownPost), "reply_num"), static_cast<int>(own.size() - 2));
    // Only the member's own reply has left this post; the refused attempts removed nothing.
    EXPECT_EQ(allReplies(kRich, false).size(), rich.size() - 1);
}

// Puts praise, collection and reports on and takes some of them off again, reading the state after
// each step as the member who acted and in places as somebody else.
TEST_F(PostStoreTest, PraiseCollectAndReportKeepEachMembersState)
{
    const std::string member = sessionOf("20002");
    const std::string device = deviceSession();
    // Kind 1 goes with a post's id and kind 2 with a reply's; the id travels in "post_id" either
    // way.
    auto acts = [&](const std::string& id, const std::string& kind, const std::string& session) {
        return call("lbbs/get_user_acts", {{"post_id", id}, {"uid", "20002"}, {"act_kind", kind}}, session);
    };
    auto praise = [&](const std::string& action, const std::string& id, const std::string& kind,
                      const std::string& session) {
        return base::intValue(call(action, {{"support_id", id}, {"praise_kind", kind}}, session), "ret");
    };

    // The starting count is read without a session, before anyone in this test has praised.
    const int praises = base::intValue(postInfo(kRich), "praise_num");
    EXPECT_EQ(praise("lbbs/bbs_praise_add", kRich, "1", member), 1);
    EXPECT_EQ(praise("lbbs/bbs_praise_add", kRich, "1", member), 0); // once only
    EXPECT_EQ(praise("lbbs/bbs_praise_add", kRich, "1", device), 1); // praise needs no login
    base::Json info = postInfo(kRich, member);
    // One praise by the member and one by the device; the member's second attempt was refused and
    // must not count.
    EXPECT_EQ(base::intValue(info, "praise_num"), praises + 2);
    // The praisers come as one string, so the member's entry is searched for anywhere in it.
    EXPECT_NE(base::stringValue(info, "praise_users").find("20002:山风:7002"), std::string::npos);
    EXPECT_EQ(base::intValue(acts(kRich, "1", member), "isSupport"), 1);
    // The request still names 20002 in "uid", but the session is 20001's, and the answer is the
    // state of the session's member.
    EXPECT_EQ(base::intValue(acts(kRich, "1", sessionOf("20001")), "isSupport"), 0);
    EXPECT_EQ(praise("lbbs/bbs_praise_del", kRich, "1", member), 1);
    EXPECT_EQ(base::intValue(acts(kRich, "1", member), "isSupport"), 0);

    // A reply's praise shows in its record for that member.
    base::Json first = allReplies(kRich, false, member).front();
    // The record read before the praise is kept, as its count is the base for the comparison
    // below.
    const std::string reply = base::stringValue(first, "reply_id");
    EXPECT_EQ(praise("lbbs/bbs_praise_add", reply, "2", member), 1);
    base::Json praised = allReplies(kRich, false, member).front();
    EXPECT_EQ(base::intValue(praised, "isPraise"), 1);
    EXPECT_EQ(base::intValue(praised, "praise_num"), base::intValue(first, "praise_num") + 1);
    // Read without a session, the same reply shows no praise of one's own.
    EXPECT_EQ(base::intValue(allReplies(kRich, false).front(), "isPraise"), 0);

    // Collect and report: members only; a report needs its reason.
    auto act = [&](const std::string& action, httplib::Params params, const std::string& session) {
        return call(action, std::move(params), session);
    };
    // "op" chooses the act: 0 switches "isCollect" here, and 1 switches "isReport" further down.
    EXPECT_EQ(
        base::intValue(
            act("lbbs/bbs_act_add", {{"post_id", kRich}, {"op", "0"}, {"act_kind", "1"}}, member), "ret"),
        1);
    EXPECT_EQ(base::intValue(acts(kRich, "1", member), "isCollect"), 1);
    EXPECT_EQ(base::intValue(postInfo(kRich, member), "isCollect"), 1);
    EXPECT_EQ(
        base::intValue(
            act("lbbs/bbs_act_del", {{"post_id", kRich}, {"op", "0"}, {"act_kind", "1"}}, member), "ret"),
        1);
    EXPECT_EQ(base::intValue(acts(kRich, "1", member), "isCollect"), 0);
    EXPECT_EQ(
        base::intValue(
            act("lbbs/bbs_act_add", {{"post_id", reply}, {"op", "0"}, {"act_kind", "2"}}, member), "ret"),
        1);
    // A collected reply is asked for with kind 2, the same kind it was stored with.
    EXPECT_EQ(base::intValue(acts(reply, "2", member), "isCollect"), 1);
    EXPECT_EQ(
        base::intValue(act("lbbs/bbs_act_add",
                           {{"post_id", kRich}, {"op", "1"}, {"act_kind", "1"}, {"reason", ""}}, member),
            "ret"),
        0);
    EXPECT_EQ(base::stringValue(
                  act("lbbs/bbs_act_add",
                      {{"post_id", kRich}, {"op", "1"}, {"act_kind", "1"}, {"reason", "广告"}}, member),
                  "msg"),
        "举报成功");
    EXPECT_EQ(base::intValue(acts(kRich, "1", member), "isReport"), 1);
    EXPECT_EQ(
        base::stringValue(
            act("lbbs/bbs_act_add", {{"post_id", kRich}, {"op", "0"}, {"act_kind", "1"}}, device), "msg"),
        "请先登录");
    // Praise accepts a device without a member, but it still needs a session.
    EXPECT_EQ(
        base::stringValue(call("lbbs/bbs_praise_add", {{"support_id", kRich}, {"praise_kind", "1"}}), "msg"),
        "session_error");
}

// Compares lists with the post page, first their order and then a reply count after a write.
TEST_F(PostStoreTest, ListsShowTheStoresPostsAndCounts)
{
    auto first = call("lbbs/new_posts_action2", {{"begin", "0"}, {"plen", "15"}});
    ASSERT_EQ(base::intValue(first, "ret"), 1);
    // The sample posts come by time; a list carries the preview, not the whole text.
    EXPECT_EQ(base::stringValue(first["list"][0], "post_id"), "880100");
    EXPECT_EQ(base::stringValue(first["list"][1], "post_id"), kRich);
    EXPECT_FALSE(base::has(first["list"][1], "content"));
    // Third comes the long post, known by its 230 replies.
    EXPECT_EQ(base::intValue(first["list"][2], "reply_num"), 230);

    call("lbbs/new_reply_plus", {{"post_id", kRich}, {"content", "顶"}}, sessionOf("20002"));
    auto channel = call("lbbs/new_bbs_posts2", {{"id", "101"}, {"begin", "0"}, {"plen", "15"}});
    // The post was replied to a moment ago and still is not first, so a reply does not lift it to
    // the top of its channel.
    EXPECT_EQ(base::stringValue(channel["list"][1], "post_id"), kRich);
    // The two counts are compared with each other, so the list must follow the new reply just as
    // the post page does.
    EXPECT_EQ(base::intValue(channel["list"][1], "reply_num"), base::intValue(postInfo(kRich), "reply_num"));
}

// Walks through a purchase in the order the wallet needs: read the price, create an order, pay
// that order, then read the post again.
TEST_F(PostStoreTest, APostPaidThroughTheWalletComesWholeToItsBuyerOnly)
{
    const std::string buyer = sessionOf("20002");
    // Kept because the price to order with is taken from this answer, not written into the test.
    const base::Json before = postInfo("900005", buyer);
    ASSERT_EQ(base::intValue(before, "is_purchase"), 0);
    // Sends a record enciphered in "data", with the buyer's session beside it in "s_id". A failed
    // encipherment, a missing reply or unreadable JSON each give an empty value, which has no
    // "ret" of 1 for the assertions below to accept.
    auto wallet = [&](const std::string& path, const base::Json& record) {
        auto fields = DesJsonField::parameters(record);
        if (!fields)
            return base::Json();
        auto reply = client().Post("/wallet/" + path,
            httplib::Params{{"data", base::stringValue(*fields, "data")}, {"s_id", buyer}});
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    };
    const base::Json created = wallet("transaction/create_order",
        {{"to_uid", "20001"}, {"currency_type", "1"}, {"money", base::stringValue(before, "pay_value")},
            {"post_id", "900005"}, {"kind_id", ""}, {"action", "post_pay"}});
    ASSERT_EQ(base::intValue(created, "ret"), 1) << created.dump();
    // An order alone buys nothing.
    EXPECT_EQ(base::intValue(postInfo("900005", buyer), "is_purchase"), 0);
    // The order number and the sum both come from the answer to create_order, so payment cannot be
    // tried before an order exists.
    const base::Json paid = wallet("transaction/payment",
        {{"order_sn", base::stringValue(created, "order_sn")},
            {"money", base::stringValue(created, "pay_money")}, {"source", "0"}, {"action", "post_pay"}});
    ASSERT_EQ(base::intValue(paid, "ret"), 1) << paid.dump();

    const base::Json after = postInfo("900005", buyer);
    EXPECT_EQ(base::intValue(after, "is_purchase"), 1);
    EXPECT_NE(base::stringValue(after, "content"), base::stringValue(after, "content_simple"));
    // The purchase belongs to the member who paid: a device without a member still finds the post
    // unbought.
    EXPECT_EQ(base::intValue(postInfo("900005", deviceSession()), "is_purchase"), 0);
}

} // namespace
} // namespace velmora::test
