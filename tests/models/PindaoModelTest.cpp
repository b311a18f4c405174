/*
 * Covers reading a channel from JSON and naming the rules packed into a channel's setting value.
 * Pindao::getPindaoByJson returns an object for whatever JSON it gets, so the tests concentrate on
 * which key wins, how numbers and text convert, and what absent values turn into. The creation
 * time is stored as seconds and put into words on request, which is why one test moves the clock
 * between two calls.
 */
#include "models/channels/Pindao.h"
#include "models/channels/PindaoSetting.h"

#include "support/VelmoraTest.h"

#include "base/Json.h"
#include "core/util/TimeUtil.h"

#include <string>

using namespace velmora::test;

namespace {

class PindaoModelTest : public VelmoraTest { };

TEST_F(PindaoModelTest, IdAndNameTakeTheFirstKeyPresent)
{
    struct Case {
        const char* record;
        const char* pindaoId;
        const char* name;
    };
    // Presence decides, not content. A null id still beats kind_id 13 and reads as "<null>", and a
    // null kind gives an empty name although a title follows. With neither id key present the id
    // is the text "(null)", so callers can't test for an empty string to find a missing id.
    const Case cases[] = {
        {R"({"id":12,"kind_id":13})", "12", ""},
        {R"({"kind_id":"13"})", "13", ""},
        {R"({})", "(null)", ""},
        {R"({"id":null,"kind_id":13})", "<null>", ""},
        {R"({"kind":"甲","title":"乙","bbs_kind":"丙"})", "(null)", "甲"},
        {R"({"title":"乙","bbs_kind":"丙"})", "(null)", "乙"},
        {R"({"bbs_kind":"丙"})", "(null)", "丙"},
        {R"({"kind":null,"title":"乙"})", "(null)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto pindao = Pindao::getPindaoByJson(base::parseJson(c.record).value());
        ASSERT_TRUE(pindao);
        EXPECT_EQ(pindao->pindaoId, c.pindaoId);
        EXPECT_EQ(pindao->name, c.name);
    }
}

TEST_F(PindaoModelTest, NumbersReadFromNumbersOrTextAndAbsentKeysHaveDefaults)
{
    // The record mixes numbers and numeric text on purpose. Fields that pass through an integer
    // lose their original form: img_id "0012" becomes "12" and cur_post_num 4.9 is cut to "4", not
    // rounded to 5. The distance keeps its fraction as "1.5".
    auto full = Pindao::getPindaoByJson(base::parseJson(R"({"id":"7","uid":20001,"img_id":"0012",
        "desc":"说明","gps_lat":"30.25","gps_lng":120.5,"addr":"西湖","tips":"提示","user_num":"35",
        "create_time":1700000000,"distance":1.5,"cur_post_num":4.9,"k_status":"3","class_id":2,
        "class_name":"生活","post_num":"100","reply_num":9,"label_color":"#ff6600","label_name":"认证",
        "kind_auth":"2"})")
                                            .value());
    EXPECT_EQ(full->uid, "20001");
    EXPECT_EQ(full->imageId, "12");
    EXPECT_EQ(full->desc, "说明");
    EXPECT_DOUBLE_EQ(full->gps_lat, 30.25);
    EXPECT_DOUBLE_EQ(full->gps_lng, 120.5);
    EXPECT_EQ(full->addr, "西湖");
    EXPECT_EQ(full->tips, "提示");
    EXPECT_EQ(full->userNum, "35");
    EXPECT_EQ(full->createTime(), TimeUtil::getFriendlySimpleTime(1700000000LL));
    EXPECT_EQ(full->distance, "1.5");
    EXPECT_EQ(full->todayPostNum, "4");
    EXPECT_EQ(full->statusValue, 3);
    EXPECT_EQ(full->kindId, "2");
    EXPECT_EQ(full->kindName, "生活");
    EXPECT_EQ(full->postNum, "100");
    EXPECT_EQ(full->replyNum, "9");
    EXPECT_EQ(full->label_color, "#ff6600");
    EXPECT_EQ(full->label_name, "认证");
    EXPECT_EQ(full->channelPm, 2);

    // Never rejected: wrong types and absent keys leave the defaults.
    for (const char* text : {R"({})", R"({"img_id":[1],"k_status":{"a":1},"user_num":"x","desc":null})",
             R"([1,2])", R"("channel")", "null"}) {
        SCOPED_TRACE(text);
        auto empty = Pindao::getPindaoByJson(base::parseJson(text).value());
        ASSERT_TRUE(empty);
        // Two kinds of default meet here. The ids and the distance become "(null)" when absent,
        // while the picture id and the counters go through a number and become "0", also for
        // unreadable input such as [1] or "x".
        EXPECT_EQ(empty->uid, "(null)");
        EXPECT_EQ(empty->kindId, "(null)");
        EXPECT_EQ(empty->distance, "(null)");
        EXPECT_EQ(empty->imageId, "0");
        EXPECT_EQ(empty->userNum, "0");
        EXPECT_EQ(empty->todayPostNum, "0");
        EXPECT_EQ(empty->postNum, "0");
        EXPECT_EQ(empty->replyNum, "0");
        EXPECT_EQ(empty->statusValue, 0);
        EXPECT_EQ(empty->channelPm, 0);
        EXPECT_EQ(empty->desc, "");
        EXPECT_EQ(empty->kindName, "");
        EXPECT_EQ(empty->createTime(), TimeUtil::getFriendlySimpleTime(0LL));
    }
}

TEST_F(PindaoModelTest, TheCreationTimeIsToldRelativeToWhenItIsShown)
{
    auto pindao = Pindao::getPindaoByJson({{"id", 1}, {"create_time", TimeUtil::getCurrentTimestamp()}});
    EXPECT_EQ(pindao->createTime(), TimeUtil::getFriendlySimpleTime(TimeUtil::getCurrentTimestamp()));
    const std::string fresh = pindao->createTime();
    // Two hours later the same object must give a different text. A text fixed at parse time would
    // fail here, and long-lived channel lists would show stale ages.
    advance(2 * 3600);
    EXPECT_NE(pindao->createTime(), fresh);
    EXPECT_EQ(pindao->createTime(), TimeUtil::getFriendlySimpleTime(pindao->createTimeSeconds));
}

TEST_F(PindaoModelTest, RuleTitlesFollowTheFiveRuleBitsInOrder)
{
    struct Case {
        long value;
        const char* title;
    };
    // The titles belong to bits 1, 2, 4, 8 and 16 and are joined by commas from the lowest bit up,
    // so 17 = 1 + 16 gives the first and the fifth. Higher bits are ignored: 32 gives nothing and
    // 255 reads like 31. In -1 all bits are set, so it names all five rules too.
    const Case cases[] = {
        {0, ""},
        {1, "匿名"},
        {3, "匿名,图片"},
        {8, "管理员"},
        {17, "匿名,保护"},
        {31, "匿名,图片,语音,管理员,保护"},
        {32, ""},
        {64 | 128, ""},
        {255, "匿名,图片,语音,管理员,保护"},
        {-1, "匿名,图片,语音,管理员,保护"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PindaoSetting::pindaoSettingTitleByValue(c.value), c.title);
    }
}

} // namespace
