/*
 * Checks the rules behind a channel's home page: which controls and menu rows a permission gives,
 * how a reply becomes posts, what is cached, and when a post template is fetched and how it is
 * rewritten. JSON text goes through the readers the rules rely on, and the results are compared
 * with expected values, often row by row from a table. The display language is shared between
 * tests, so the fixture sets it anew.
 */
#include "channels/home/ChannelHomeRules.h"
#include "channels/home/ChannelHomeRecord.h"

#include "support/VelmoraTest.h"

#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "models/channels/ChannelActions.h"
#include "models/posts/Post.h"

#include "base/Json.h"

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

using namespace velmora::test;
using namespace channelhome;

namespace {

using Keys = std::vector<std::string>;

// The parsed value is taken without a check for failure, so the text must be valid JSON. A bare
// null is valid and gives a null record.
base::Json parse(const char* text)
{
    return base::parseJson(text).value();
}

KrvUserPm pmFrom(const char* reply)
{
    return KrvUserPm::fromJson(parse(reply));
}

class ChannelHomeRulesTest : public VelmoraTest {
protected:
    // Expected titles are Chinese literals, and the menu title test ends with the language on
    // English. Setting Chinese here keeps results independent of test order.
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
};

// Editing depends on the channel: pm "0" grants it outright, while pm 1 or 2 needs an entry equal
// to the channel or to 0. Creating follows the sign of pm in these rows. With pm "2" and one entry
// 12, channel 13 loses the edit button but keeps the create control.
TEST_F(ChannelHomeRulesTest, EditButtonAndCreateControlFollowThePermission)
{
    struct Case {
        const char* reply;
        const char* channel;
        bool edit;
        bool create;
    };
    const Case cases[] = {
        {R"({"ret":1,"pm":"0"})", "12", true, true},
        {R"({"ret":1,"pm":"-1","kind_ids":[{"kind_id":0}]})", "12", false, false},
        {R"({"ret":1,"pm":"2","kind_ids":[{"kind_id":12}]})", "12", true, true},
        {R"({"ret":1,"pm":"2","kind_ids":[{"kind_id":12}]})", "13", false, true},
        {R"({"ret":1,"pm":"1","kind_ids":[{"kind_id":0}]})", "99", true, true},
        {R"({"ret":1,"pm":2,"kind_ids":[{"kind_id":"0"}]})", "7", true, true},
        {R"({"ret":1,"pm":"2","kind_ids":[{"kind_id":5}]})", "7", false, true},
        // pm 1 is walked like pm 2: with no entry the button stays hidden.
        {R"({"ret":1,"pm":"1"})", "7", false, true},
        // Integers on both sides: "012" is channel 12; a later entry of 0 still counts.
        {R"({"ret":1,"pm":"2","kind_ids":[{"kind_id":"012"}]})", "12", true, true},
        {R"({"ret":1,"pm":"2","kind_ids":[{"kind_id":5},{"kind_id":0}]})", "7", true, true},
        {R"({"ret":1,"pm":"-3"})", "7", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " on " + c.channel);
        const KrvUserPm pm = pmFrom(c.reply);
        EXPECT_EQ(editButtonShows(pm, c.channel), c.edit);
        EXPECT_EQ(createControlShows(pm), c.create);
    }
}

// Viewer items close the menu, and a manager pair comes before them for each entry that grants the
// channel: two entries of 3 on channel 3 give the pair twice, seven keys in all. A first entry of
// 0 fits whichever channel is shown. Unlike the edit button, pm "1" needs no entry here.
TEST_F(ChannelHomeRulesTest, LongPressMenuOffersManagerItemsPerManagedEntry)
{
    const Keys viewer = {"查看", "收藏", "举报"};
    const Keys pinOnce = {"置顶", "删除", "查看", "收藏", "举报"};
    const Keys unpinOnce = {"取消置顶", "删除", "查看", "收藏", "举报"};
    struct Case {
        const char* reply;
        const char* channel;
        bool pinnedRow;
        // Bit 0 marks a pinned post: 5 is 4 + 1 and offers unpinning, 4 offers pinning.
        int32_t flag;
        Keys keys;
    };
    const Case cases[] = {
        {R"({"pm":"-1","kind_ids":[{"kind_id":0}]})", "7", false, 0, viewer},
        {R"({"pm":"2","kind_ids":[{"kind_id":5},{"kind_id":7}]})", "7", false, 0, pinOnce},
        {R"({"pm":"2","kind_ids":[{"kind_id":3},{"kind_id":3}]})", "3", false, 0,
            {"置顶", "删除", "置顶", "删除", "查看", "收藏", "举报"}},
        // A pinned row offers unpinning whatever its flag says.
        {R"({"pm":"0"})", "7", true, 0, unpinOnce},
        {R"({"pm":"1"})", "7", false, 5, unpinOnce},
        {R"({"pm":"1"})", "7", false, 4, pinOnce},
        {R"({"pm":"2","kind_ids":[{"kind_id":0},{"kind_id":7}]})", "9", false, 0, pinOnce},
        {R"({"pm":"2","kind_ids":[]})", "7", false, 0, viewer},
        {R"({"pm":"2"})", "7", false, 0, viewer},
        // Entries after the first compare as text: "07" is not channel 7.
        {R"({"pm":"2","kind_ids":[{"kind_id":5},{"kind_id":"07"}]})", "7", false, 0, viewer},
        {R"({"pm":"2","kind_ids":[{"kind_id":5},{"kind_id":"7"}]})", "7", false, 0, pinOnce},
        {R"({"pm":"3"})", "7", false, 0, viewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " on " + c.channel);
        EXPECT_EQ(longPressMenuKeys(pmFrom(c.reply), c.channel, c.pinnedRow, c.flag), c.keys);
    }
}

// Titles are looked up by their Chinese text, so under Chinese key and title coincide.
// actionForTitle goes from the title on show back to the request and therefore has to compare
// translated titles, not keys.
TEST_F(ChannelHomeRulesTest, MenuTitlesAreLocalisedAndMatchTheOrderActions)
{
    const base::Json chinese = menuItems({"置顶", "删除"});
    EXPECT_EQ(chinese, parse(R"([{"title":"置顶","image":""},{"title":"删除","image":""}])"));
    EXPECT_EQ(actionForTitle(circleOrders(), "最新回复"), "lbbs/new_bbs_posts");
    EXPECT_EQ(actionForTitle(publicOrders(), "最新互动"), "lbbs/new_bbs_posts");
    EXPECT_EQ(actionForTitle(publicOrders(), "最新话题"), "lbbs/new_bbs_posts2");
    EXPECT_EQ(actionForTitle(circleOrders(), "热门话题"), "lbbs/hot_bbs_posts2");
    // Each screen knows only its own orders.
    EXPECT_EQ(actionForTitle(publicOrders(), "最新回复"), "");
    EXPECT_EQ(actionForTitle(circleOrders(), "最新互动"), "");
    EXPECT_EQ(actionForTitle(circleOrders(), ""), "");

    // In another language the menus carry that language's titles, and so must the lookups.
    QLLocalizable::setUserlanguage("en");
    const std::string pin = localized("置顶");
    // Without an English text that differs from the key, the comparisons below could pass with no
    // translation taking place.
    ASSERT_NE(pin, "置顶");
    EXPECT_EQ(menuItems({"置顶"})[0]["title"], pin);
    const std::string latestReplies = localized("最新回复");
    ASSERT_NE(latestReplies, "最新回复");
    EXPECT_EQ(actionForTitle(circleOrders(), latestReplies), "lbbs/new_bbs_posts");
    EXPECT_EQ(actionForTitle(circleOrders(), "最新回复"), "");
}

// Pinning sets bit 0 and unpinning clears it. Doing either twice changes nothing, so plain
// addition or subtraction would fail: 65 stays 65 when pinned again and becomes 64 when unpinned,
// while 0 unpinned stays 0.
TEST_F(ChannelHomeRulesTest, PinAndUnpinTouchOnlyThePinBit)
{
    struct Case {
        int32_t flag;
        int32_t pinned;
        int32_t unpinned;
    };
    const Case cases[] = {{0, 1, 0}, {1, 1, 0}, {5, 5, 4}, {4, 5, 4}, {65, 65, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(flagAfterPin(c.flag), c.pinned);
        EXPECT_EQ(flagAfterUnpin(c.flag), c.unpinned);
    }
}

// Of the values tried, 1 as a number or as text marks the creator; the others give the visitors
// row alone. The edit row comes first, and its title contains the name passed as the second
// argument.
TEST_F(ChannelHomeRulesTest, ManagerMenuOffersEditingToTheCreatorOnly)
{
    const base::Json visitors = {{"title", "最近访客"}, {"image", "查看_频道主页_社区"}};
    const base::Json edit = {{"title", "编辑频道"}, {"image", "编辑_频道主页_社区"}};
    struct Case {
        const char* record;
        base::Json items;
    };
    const Case cases[] = {
        {R"({"creator":1})", base::Json::array({edit, visitors})},
        {R"({"creator":"1"})", base::Json::array({edit, visitors})},
        {R"({"creator":0})", base::Json::array({visitors})},
        {R"({"creator":2})", base::Json::array({visitors})},
        {R"({})", base::Json::array({visitors})},
        {R"([1])", base::Json::array({visitors})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The menu as the channel page builds it from the record it read.
        const auto record = ChannelHomeRecord::modelWithDict(parse(c.record));
        EXPECT_EQ(managerMenuItems(record && record->creator, "频道"), c.items);
    }
}

// Whole objects are compared, so an extra parameter fails as much as a wrong value. Numbers and
// switches travel as text, and the spelling differs: need_flag takes "true", need_imgs takes
// "yes".
TEST_F(ChannelHomeRulesTest, RequestParametersAndCacheKey)
{
    EXPECT_EQ(pageParameters("7", 15), parse(R"({"id":"7","gps_lng":"","gps_lat":"","begin":"15","plen":"15",
        "need_flag":"true","need_img":"true","need_imgs":"yes","need_whs":"yes"})"));
    const channelactions::FetchPinnedPosts pinned{"7", "comXYZ1myapp"};
    EXPECT_EQ(pinned.call().parameters, parse(R"({"app_kind":"comXYZ1myapp","kind_id":"7",
        "tag":"1","begin":"0","plen":"3","need_flag":"true"})"));
    // One key whatever the order.
    EXPECT_EQ(postListCacheKey("7"), "lbbs/new_bbs_posts2#id:7");
}

// Two conditions must hold together: the title on show is the cached order, and list is a
// non-empty array. A one-member object and a one-letter string are not empty either, yet neither
// may be written to the cache.
TEST_F(ChannelHomeRulesTest, OnlyANonEmptyFirstPageOfTheCachedOrderIsCached)
{
    struct Case {
        const char* title;
        const char* reply;
        bool writes;
    };
    const Case cases[] = {
        {"最新回复", R"({"ret":1,"list":[{"id":1}]})", true},
        {"热门话题", R"({"ret":1,"list":[{"id":1}]})", false},
        {"最新回复", R"({"ret":1,"list":[]})", false},
        {"最新回复", R"({"ret":1})", false},
        {"最新回复", R"({"ret":1,"list":{"a":1}})", false},
        {"最新回复", R"({"ret":1,"list":"x"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.reply);
        EXPECT_EQ(writesListCache(c.title, "最新回复", parse(c.reply)), c.writes);
    }
}

// Four of the eight list entries are objects; the others are dropped and the order is kept. Posts
// and tags run in parallel, so a post without usable groups still takes a row with no tags. Groups
// are filtered the same way: in post 4 the 5 goes and 丙 stays.
TEST_F(ChannelHomeRulesTest, PageBuildsPostsWithTheirOwnTagsRowForRow)
{
    // Picture 11 shows 30 points wide (stored pixels are halved) and goes; 12 shows 100 and stays.
    const base::Json reply = parse(R"({"ret":1,"list":[
        {"post_id":1,"subject":"a","user_group":[{"group_name":"甲","kind_id":40},{"group_name":"乙"}],
         "img_list":[11,12],"img_wh":{"w11":60,"h11":60,"w12":200,"h12":100}},
        7,
        {"post_id":"2","subject":"b"},
        null,
        {"post_id":3,"subject":"c","user_group":"x"},
        "s",
        {"post_id":4,"subject":"d","user_group":[5,{"group_name":"丙"}]},
        [1]
    ]})");
    const std::set<std::string> read = {"2", "4"};
    std::vector<std::string> asked;
    const PostPage page = postsFromReply(
        reply,
        [&](const std::vector<std::string>& postIds) {
            // Assigned, not appended: a lookup made post by post would leave just the last id here
            // and fail the comparison with all four ids below.
            asked = postIds;
            std::unordered_set<std::string> found;
            for (const auto& id : postIds)
                if (read.count(id))
                    found.insert(id);
            return found;
        },
        true);

    ASSERT_EQ(page.posts.size(), 4u);
    ASSERT_EQ(page.tags.size(), 4u);
    const std::vector<std::string> ids = {"1", "2", "3", "4"};
    const std::vector<std::vector<std::string>> groups = {{"甲", "乙"}, {}, {}, {"丙"}};
    for (size_t row = 0; row < ids.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(page.posts[row]->postId, ids[row]);
        EXPECT_EQ(page.posts[row]->isLocked, read.count(ids[row]) > 0);
        std::vector<std::string> names;
        for (const auto& tag : page.tags[row])
            names.push_back(tag.group_name);
        EXPECT_EQ(names, groups[row]);
    }
    EXPECT_EQ(asked, ids) << "the page's ids, asked once";
    EXPECT_EQ(page.tags[0][0].kind_id, "40");
    EXPECT_EQ(page.posts[0]->imageList, std::vector<std::string>{"12"});

    // Without tags (the cache, the pinned posts) the rows still line up, each with none.
    const PostPage untagged = postsFromReply(reply, {}, false);
    ASSERT_EQ(untagged.posts.size(), 4u);
    ASSERT_EQ(untagged.tags.size(), 4u);
    for (const auto& tags : untagged.tags)
        EXPECT_TRUE(tags.empty());
    // Post 2 was marked as read on the first page; with an empty lookup it stays unmarked.
    EXPECT_FALSE(untagged.posts[1]->isLocked);
}

// The posts have to be an array under the key list of an object: the text "[]" is not parsed a
// second time, and a bare array is not accepted. Tags must stay empty too.
TEST_F(ChannelHomeRulesTest, HostileRepliesGiveNoPosts)
{
    for (const char* reply : {R"({"list":{"post_id":1}})", R"({"list":"[]"})", R"({"list":null})",
             R"([{"post_id":1}])", R"("list")", R"({})"}) {
        SCOPED_TRACE(reply);
        const PostPage page = postsFromReply(parse(reply), {}, true);
        EXPECT_TRUE(page.posts.empty());
        EXPECT_TRUE(page.tags.empty());
    }
}

// readMarksFrom turns the store into the lookup postsFromReply expects. The store was given 8 as
// text and the reply has it as a number, so the two must be brought to one form.
TEST_F(ChannelHomeRulesTest, ReadMarksComeFromTheReadPostsStore)
{
    PostLockedSQL store;
    ASSERT_TRUE(store.insertPostId("8"));
    const PostPage page
        = postsFromReply(parse(R"({"list":[{"post_id":8},{"post_id":9}]})"), readMarksFrom(store), true);
    ASSERT_EQ(page.posts.size(), 2u);
    EXPECT_TRUE(page.posts[0]->isLocked);
    EXPECT_FALSE(page.posts[1]->isLocked);
}

// The count is held between 0 and 4: 6 posts give 4 rows, and -1 gives none.
TEST_F(ChannelHomeRulesTest, AtMostFourPinnedRows)
{
    const std::pair<long, long> cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {-1, 0}};
    for (const auto& [held, rows] : cases)
        EXPECT_EQ(pinnedRowCount(held), rows) << held;
}

// An arraycount above 0 stops the template on either kind of page. At 0 the circle page also skips
// it when k_status is exactly 4; 5, which is 4 + 1, still asks. usesVoiceComposer reads the record
// alone, so off the circle page k_status 4 gives true for both.
TEST_F(ChannelHomeRulesTest, TemplateIsAskedOnlyWithoutADraftAndNotForVoiceCircles)
{
    struct Case {
        long arraycount;
        bool circle;
        const char* record;
        bool asks;
        bool voice;
    };
    const Case cases[] = {
        {0, true, R"({"k_status":0})", true, false},
        {2, true, R"({"k_status":0})", false, false},
        {0, true, R"({"k_status":4})", false, true},
        {0, true, R"({"k_status":"4"})", false, true},
        // Only exactly 4: other kinds with the bit set keep the template.
        {0, true, R"({"k_status":5})", true, false},
        {0, false, R"({"k_status":4})", true, true},
        {3, false, R"({"k_status":0})", false, false},
        {0, true, R"(null)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " draft " + std::to_string(c.arraycount));
        EXPECT_EQ(asksTemplate(c.arraycount, c.circle, parse(c.record)), c.asks);
        EXPECT_EQ(usesVoiceComposer(parse(c.record)), c.voice);
    }
}

// A whole clip becomes a tag at the end of the content: xid 12 and xlen 30 give [yy:12:30] between
// two line breaks, even if content was missing. xkind is then emptied and xid and xlen go, so the
// clip is not carried twice. A reply that is no object becomes an empty one.
TEST_F(ChannelHomeRulesTest, TemplateMovesAVoiceClipIntoTheContent)
{
    struct Case {
        const char* reply;
        const char* record;
    };
    const Case cases[] = {
        {R"({"ret":1,"content":"hi","xkind":"audio","xid":12,"xlen":30})",
            R"({"ret":1,"content":"hi\n[yy:12:30]\n","xkind":""})"},
        {R"({"ret":1,"content":"hi","xkind":"audio","xid":"12","xlen":"8"})",
            R"({"ret":1,"content":"hi\n[yy:12:8]\n","xkind":""})"},
        {R"({"ret":1,"xkind":"audio","xid":12,"xlen":30})",
            R"({"ret":1,"xkind":"","content":"\n[yy:12:30]\n"})"},
        // Anything short of a whole clip leaves the four keys as they came.
        {R"({"ret":1,"content":"hi","xkind":"audio","xid":12,"xlen":0})",
            R"({"ret":1,"content":"hi","xkind":"audio","xid":12,"xlen":0})"},
        {R"({"ret":1,"content":"hi","xkind":"video","xid":12,"xlen":30})",
            R"({"ret":1,"content":"hi","xkind":"video","xid":12,"xlen":30})"},
        {R"({"ret":1,"content":"hi","xkind":"audio","xid":{"a":1},"xlen":30})",
            R"({"ret":1,"content":"hi","xkind":"audio","xid":{"a":1},"xlen":30})"},
        {R"([1,2])", R"({})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(templateRecord(parse(c.reply)), parse(c.record));
    }
    auto post = templatePost(
        parse(R"({"ret":1,"subject":"T","content":"hi","xkind":"audio","xid":"12","xlen":30})"));
    ASSERT_TRUE(post);
    EXPECT_EQ(post->title, "T");
    EXPECT_EQ(post->content, "hi\n[yy:12:30]\n");
}

// Ids come from the file tags in the content and are looked up in file_info as file_name_ plus the
// id. In the first row 31 is tagged and named, 40 is named but not tagged, and 32 is tagged but
// not named, so just 31 is carried. A null name is dropped, while a number is kept as it came.
TEST_F(ChannelHomeRulesTest, TemplateCarriesTheNamesOfItsAttachments)
{
    struct Case {
        const char* reply;
        const char* attachments;
    };
    const Case cases[] = {
        {R"({"ret":1,"content":"see [file:31:2048] and [FILE:32:1]",
             "file_info":{"file_name_31":"a.pdf","file_type_31":"pdf","file_name_40":"x"}})",
            R"({"file_name_31":"a.pdf"})"},
        {R"({"ret":1,"content":"[file:31:2048]"})", R"({})"},
        {R"({"ret":1,"content":"[file:31:2048]","file_info":["file_name_31"]})", R"({})"},
        {R"({"ret":1,"content":"[file:31:2048]","file_info":{"file_name_31":null}})", R"({})"},
        {R"({"ret":1,"content":"[file:31:2048]","file_info":{"file_name_31":7}})", R"({"file_name_31":7})"},
        // A clip appended to the content is no attachment.
        {R"({"ret":1,"content":"[file:5:1]","xkind":"audio","xid":5,"xlen":1,"file_info":{"file_name_5":"v"}})",
            R"({"file_name_5":"v"})"},
        {R"({"ret":1,"content":17,"file_info":{"file_name_31":"a"}})", R"({})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        auto post = templatePost(parse(c.reply));
        ASSERT_TRUE(post);
        EXPECT_EQ(post->AttachmentParameterDic, parse(c.attachments));
    }
}

// The slot keeps one record with the identity it was stored for, and current gives null to another
// identity. Storing for u2 replaces u1's record, so going back to u1 finds nothing.
TEST_F(ChannelHomeRulesTest, PermissionRecordHoldsOnlyForTheIdentityItWasFetchedFor)
{
    PermissionSlot slot;
    EXPECT_EQ(slot.current("u1"), nullptr);
    slot.store(pmFrom(R"({"ret":1,"pm":"0"})"), "u1");
    ASSERT_NE(slot.current("u1"), nullptr);
    EXPECT_EQ(slot.current("u1")->pm, "0");
    // Logged out or another member: the last record is none of theirs.
    EXPECT_EQ(slot.current("u2"), nullptr);
    EXPECT_EQ(slot.current(""), nullptr);

    slot.store(pmFrom(R"({"ret":1,"pm":"-1"})"), "u2");
    EXPECT_EQ(slot.current("u1"), nullptr);
    ASSERT_NE(slot.current("u2"), nullptr);
    EXPECT_EQ(slot.current("u2")->pm, "-1");
}

} // namespace
