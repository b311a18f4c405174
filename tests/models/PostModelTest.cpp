/*
 * Pins how a post is built from a server record and what is derived from it: ids, text fallbacks,
 * exact prices, flags, picture selection, badges and the read mark. Parsing accepts any JSON value
 * and falls back field by field, so most tests are tables of a record and its expected reading.
 * The optional width passed to the parser controls which pictures are kept. List posts differ from
 * page posts in one way tested here: they look up the read mark in the local store, keyed by the
 * normalised post id.
 */
#include "models/posts/Post.h"

#include "core/store/PostLockedSQL.h"
#include "core/util/Amount.h"
#include "core/util/QLLocalizable.h"

#include "support/VelmoraTest.h"

#include "ModelsTest.h"

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using PostModelTest = VelmoraTest;

TEST_F(PostModelTest, IdsReadAsTheDecimalTextOfTheirValue)
{
    struct Case {
        const char* record;
        const char* postId;
        const char* uid;
    };
    // Leading zeros go, so "00123" and 123 name the same post. 9007199254740993 is 2^53 + 1, which
    // a double can't hold; reading ids through floating point would turn it into a neighbouring
    // id. Null and absent ids both become "0".
    const Case cases[] = {
        {R"({"post_id":123,"uid":20001})", "123", "20001"},
        {R"({"post_id":"123","uid":"20001"})", "123", "20001"},
        {R"({"post_id":"00123","uid":"0020001"})", "123", "20001"},
        {R"({"post_id":9007199254740993,"uid":1})", "9007199254740993", "1"},
        {R"({"post_id":null,"uid":null})", "0", "0"},
        {R"({})", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto post = Post::getPostByJson(record(c.record));
        EXPECT_EQ(post->postId, c.postId);
        EXPECT_EQ(post->uid, c.uid);
    }
}

TEST_F(PostModelTest, ContentFallsBackToThePreviewOfSimple)
{
    struct Case {
        const char* record;
        std::optional<std::string> content;
    };
    // Content that is absent, null or empty gives way to the part of simple before its first
    // bracket. A tag right at the start therefore leaves an empty string, which differs from no
    // content at all: that is reserved for records where simple is missing or null as well.
    const Case cases[] = {
        {R"({"content":"正文","simple":"Other[img:1]"})", "正文"},
        {R"({"content":"","simple":"Hello[img:12] world"})", "Hello"},
        {R"({"content":null,"simple":"no bracket at all"})", "no bracket at all"},
        {R"({"simple":"[img:3]after a leading tag"})", ""},
        {R"({"content":"","simple":null})", std::nullopt},
        {R"({"content":null,"simple":null})", std::nullopt},
        {R"({"content":""})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(Post::getPostByJson(record(c.record))->content, c.content);
    }
}

TEST_F(PostModelTest, NullTextsStayWithoutTextAndAsSentValuesKeepTheirForm)
{
    auto empty = Post::getPostByJson(record(
        R"({"subject":null,"user_name":null,"addr":null,"k_desc":null,"content_simple":null,
            "act_time_info":null,"url":null,"start_time":null,"pm":null})"));
    EXPECT_EQ(empty->title, std::nullopt);
    EXPECT_EQ(empty->userName, std::nullopt);
    EXPECT_EQ(empty->address, std::nullopt);
    EXPECT_EQ(empty->pindaoDesc, std::nullopt);
    EXPECT_EQ(empty->content_simple, std::nullopt);
    // From here null becomes an empty string instead of an absent value, so these fields can't
    // tell a null from an empty text.
    EXPECT_EQ(empty->activtyTag, "");
    EXPECT_EQ(empty->postUrl, "");
    EXPECT_EQ(empty->startTime, "");
    EXPECT_EQ(empty->endTime, "");
    EXPECT_TRUE(empty->pm.is_null());
    // A null pm stays null in the field, and its integer reading is -1 rather than 0.
    EXPECT_EQ(empty->pmValue(), -1);

    auto post = Post::getPostByJson(record(
        R"({"subject":"","pm":"2","post_pm":1,"type":"music","auth_reason":null,
            "start_time":"2026-12-01 10:00:00","end_time":1765000000,"create_time":"0",
            "pay_value":"2.5","k_status":"12"})"));
    // An empty subject counts as a title that was sent, unlike the null one above.
    EXPECT_EQ(post->title, std::optional<std::string>(""));
    // The raw JSON value keeps the type it came with, text or number; pmValue() is what converts
    // it.
    EXPECT_EQ(post->pm, base::Json("2"));
    EXPECT_EQ(post->pmValue(), 2);
    EXPECT_EQ(post->post_pm, base::Json(1));
    EXPECT_EQ(post->type, base::Json("music"));
    EXPECT_TRUE(post->auth_reason.is_null());
    EXPECT_EQ(post->startTime, "2026-12-01 10:00:00");
    EXPECT_EQ(post->endTime, "1765000000");
    EXPECT_EQ(post->createTime, "1970-01-01");
    // Money units are hundredths, so 2.5 is 250 units.
    EXPECT_EQ(post->buyPrice, Money::fromUnits(250));
    EXPECT_EQ(post->k_status, 12);
}

TEST_F(PostModelTest, PricesAreExactAmountsAndWhatDoesNotReadIsNoPrice)
{
    struct Case {
        const char* payValue; // JSON text; null for a record without the key
        const char* money;
        const char* points;
    };
    // Points are the price rounded to a whole number, with halves going to the even neighbour: 2.5
    // gives 2, 3.5 gives 4 and -1.5 gives -2. 16777217 is 2^24 + 1, which would be lost in a
    // float. The largest accepted price is the maximum of a signed 64-bit count of hundredths; one
    // hundredth more is refused. An exponent is accepted in a JSON number but not in text.
    const Case cases[] = {
        {"0.1", "0.10", "0"},
        {"0.29", "0.29", "0"},
        {"19.99", "19.99", "20"},
        {"1e2", "100.00", "100"},
        {"\"3.10\"", "3.10", "3"},
        {"2.5", "2.50", "2"},
        {"\"3.5\"", "3.50", "4"},
        {"16777217", "16777217.00", "16777217"},
        {"1e15", "1000000000000000.00", "1000000000000000"},
        {"\"92233720368547758.07\"", "92233720368547758.07", "92233720368547758"},
        {"-3", "-3.00", "-3"},
        {"\"-1.5\"", "-1.50", "-2"},
        // Refused rather than rounded: the post has no price.
        {"1.005", "0.00", "0"},
        {"\"19.999\"", "0.00", "0"},
        {"1e17", "0.00", "0"},
        {"\"92233720368547758.08\"", "0.00", "0"},
        {"\"12abc\"", "0.00", "0"},
        {"\"1e2\"", "0.00", "0"},
        {"true", "0.00", "0"},
        {"null", "0.00", "0"},
        {nullptr, "0.00", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payValue ? c.payValue : "no key");
        // The value is pasted in as raw JSON, so quotes in the table decide between text and
        // number, and a null pointer leaves the key out.
        const std::string json = c.payValue ? std::string(R"({"pay_value":)") + c.payValue + "}" : "{}";
        auto post = Post::getPostByJson(record(json));
        EXPECT_EQ(post->buyPrice.text(), c.money);
        EXPECT_EQ(post->buyPriceInPoints(), c.points);
    }
}

TEST_F(PostModelTest, ChannelNameTakesKindOverBbsKind)
{
    struct Case {
        const char* record;
        const char* name;
    };
    // Here a null kind does give way to bbs_kind, unlike the channel model, where a null kind that
    // is present ends the search.
    const Case cases[] = {
        {R"({"bbs_kind":"旧名","kind":"新名"})", "新名"},
        {R"({"bbs_kind":"旧名","kind":null})", "旧名"},
        {R"({"bbs_kind":"旧名"})", "旧名"},
        {R"({"bbs_kind":null})", ""},
        {R"({"kind":""})", ""},
        {R"({})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(Post::getPostByJson(record(c.record))->pindaoName, c.name);
    }
}

TEST_F(PostModelTest, FlagsAreIntegersAboveZeroButTheVoiceChannelIsATruthValue)
{
    struct Case {
        const char* value;
        bool flag;
        bool voice;
    };
    // The two readings part at -1, "yes" and "true". As flags, -1 is not above zero and the words
    // are not numbers, so both are false; as a truth value all three are true. "0" and "no" are
    // false either way.
    const Case cases[] = {
        {R"("0")", false, false},
        {"0", false, false},
        {"null", false, false},
        {R"("2")", true, true},
        {"1", true, true},
        {"-1", false, true},
        {R"("yes")", false, true},
        {R"("true")", false, true},
        {R"("no")", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string v = c.value;
        // One value goes into six fields, so each row checks both readings against the same input.
        auto post = Post::getPostByJson(record(("{\"tj_post\":" + v + ",\"isReport\":" + v + ",\"isCollect\":"
            + v + ",\"is_nm\":" + v + ",\"tj_top\":" + v + ",\"voice_channel\":" + v + "}")
                                                   .c_str()));
        EXPECT_EQ(post->isTj_post(), c.flag);
        EXPECT_EQ(post->isReport(), c.flag);
        EXPECT_EQ(post->isCollect(), c.flag);
        EXPECT_EQ(post->is_nm(), c.flag);
        EXPECT_EQ(post->isTj_Top(), c.flag);
        EXPECT_EQ(post->isVoiceChannel(), c.voice);
    }
    auto missing = Post::getPostByJson(record("{}"));
    EXPECT_FALSE(missing->isTj_post());
    EXPECT_FALSE(missing->isVoiceChannel());
}

TEST_F(PostModelTest, ListsKeepOnlyTheFirstThreePicturesWiderThanTheirWidth)
{
    struct Case {
        const char* name;
        const char* record;
        float width;
        std::vector<std::string> kept;
    };
    // A picture's stored pixel width is looked up under "w" plus its id, halved, and must exceed
    // the given width: 120 gives 60 and is dropped, 122 gives 61 and stays. Filtering comes before
    // the cut to three, so widths 100, 400, 400, 80, 400 keep pictures 2, 3 and 5. Width 0 turns
    // off both the filter and the cut, yet a record without sizes still gives no pictures.
    const Case cases[] = {
        {"120 px is 60 points: dropped; 122 px kept",
            R"({"img_list":["a","b"],"img_wh":{"wa":120,"ha":90,"wb":"122","hb":90}})", 60, {"b"}},
        {"five wide pictures: the first three", R"({"img_list":["1","2","3","4","5"],
            "img_wh":{"w1":400,"w2":400,"w3":400,"w4":400,"w5":400}})",
            60, {"1", "2", "3"}},
        {"small ones skipped before the cut", R"({"img_list":["1","2","3","4","5"],
            "img_wh":{"w1":100,"w2":400,"w3":400,"w4":80,"w5":400}})",
            60, {"2", "3", "5"}},
        {"a picture without its width is dropped", R"({"img_list":["x","y"],"img_wh":{"hx":500,"wy":300}})",
            60, {"y"}},
        {"numeric ids", R"({"img_list":[7,8],"img_wh":{"w7":300,"w8":10}})", 60, {"7"}},
        {"width 0 keeps every picture", R"({"img_list":["1","2","3","4"],
            "img_wh":{"w1":10,"w2":10,"w3":10,"w4":10}})",
            0, {"1", "2", "3", "4"}},
        {"no sizes: nothing", R"({"img_list":["1"]})", 0, {}},
        {"null sizes: nothing", R"({"img_list":["1"],"img_wh":null})", 0, {}},
        {"list not an array: nothing", R"({"img_list":"1","img_wh":{"w1":400}})", 60, {}},
        {"empty sizes with width: nothing", R"({"img_list":["1"],"img_wh":{}})", 60, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Post::getPostByJson(record(c.record), c.width)->imageList, c.kept);
    }

    auto withoutSizes = Post::getPostByJson(record(R"({"img_list":["1"],"img_wh":null})"));
    EXPECT_TRUE(withoutSizes->imageWHs.empty());
}

TEST_F(PostModelTest, PictureDisplaySizeIsHalfTheStoredPixels)
{
    // Sizes may be text and halves are not rounded: "641" gives 320.5. A missing height gives 0
    // for that side alone, and an unknown id gives 0 by 0.
    auto post
        = Post::getPostByJson(record(R"({"img_list":["9","10"],"img_wh":{"w9":"641","h9":480,"w10":300}})"));
    EXPECT_EQ(post->getImageWidthAndHeightByImageId("9"), (gfx::Size{320.5, 240}));
    EXPECT_EQ(post->getImageWidthAndHeightByImageId("10"), (gfx::Size{150, 0}));
    EXPECT_EQ(Post::getImageWidthAndHeightByImageId("11", *post), (gfx::Size{0, 0}));
}

TEST_F(PostModelTest, BadgeAndFlagTextFollowTheBitPrecedence)
{
    struct Case {
        int32_t flag;
        const char* badge;
        const char* text;
    };
    // For the badge, 512 beats the others tried with it, 64 included. Without it, 1 wins over 2
    // and 2 over 4, while 64 suppresses the badges of 128 and 256, and 128 wins over 256. The text
    // looks at bits 1 and 2 alone, so 2 + 512 shows the paid badge but still reads "精华".
    const Case cases[] = {
        {0, "", ""},
        {1, "顶_cell.png", "置顶"},
        {3, "顶_cell.png", "置顶"},
        {6, "精_cell.png", "精华"},
        {4, "热_cell.png", ""},
        {12, "热_cell.png", ""},
        {48, "荐_cell.png", ""},
        {32, "荐_cell.png", ""},
        {64 + 128, "", ""},
        {64 + 256, "", ""},
        {128 + 256, "活_cell.png", ""},
        {256, "团_cell.png", ""},
        {2 + 512, "3.0_付费_cell.png", "精华"},
        {64 + 512, "3.0_付费_cell.png", ""},
        {1024, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(Post::imageNameByPostFlag(c.flag), c.badge);
        EXPECT_EQ(Post::NSStringByPostFlag(c.flag), c.text);
    }
    // Where there is no badge name, the image is absent rather than an empty image.
    EXPECT_EQ(Post::imageByPostFlag(0), std::nullopt);
    EXPECT_EQ(Post::imageByPostFlag(64), std::nullopt);
}

TEST_F(PostModelTest, ListPostsAreMarkedReadFromTheStore)
{
    const base::Json json = record(R"({"post_id":"00077","subject":"已读"})");
    // Has to run before recordLocked() below, while the store holds no mark for this post.
    EXPECT_FALSE(Post::getListPostByJson(json, 60)->isLocked);

    auto opened = Post::getListPostByJson(json, 60);
    // Sets the mark on this object and writes it to the store under "77", not the "00077" that was
    // sent. That is why the later record with the number 77 is found as read.
    opened->recordLocked();
    EXPECT_TRUE(opened->isLocked);
    EXPECT_TRUE(PostLockedSQL().isExistingByPostId("77"));

    EXPECT_TRUE(Post::getListPostByJson(record(R"({"post_id":77})"), 60)->isLocked);
    EXPECT_FALSE(Post::getListPostByJson(record(R"({"post_id":78})"), 60)->isLocked);
    // The post page builds its own post and leaves the mark alone.
    EXPECT_FALSE(Post::getPostByJson(json)->isLocked);
}

TEST_F(PostModelTest, AnyValueReadsAsAnEmptyPost)
{
    // The last value wraps a post inside "list". The parser does not look inside, so its id is
    // still "0".
    for (const char* text : {"null", "[]", "\"post\"", "42", R"({"list":{"post_id":1}})"}) {
        SCOPED_TRACE(text);
        auto post = Post::getPostByJson(record(text), 60);
        EXPECT_EQ(post->postId, "0");
        EXPECT_EQ(post->title, std::nullopt);
        EXPECT_TRUE(post->imageList.empty());
        EXPECT_EQ(post->pindaoName, "");
    }
}

} // namespace
