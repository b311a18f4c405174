/*
 * Feeds hand-built JSON replies to the static modelsWithReply parsers of two list models and
 * compares the members that come out. One model has numeric members and converts text into them,
 * while the other keeps text throughout, so the two turn values in opposite directions. Nothing is
 * sent over a network and no state passes between the tests, so their order does not matter.
 */
#include "channeladmin/public/afficheModel.h"
#include "models/certification/KRVAuthPindaoListModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CertificationListModelsTest, AChannelItemReadsEachFieldByItsName)
{
    // Five entries go in, but only three are objects: a full one, one whose values have the wrong
    // shape, and an empty one. The string and the array between them must vanish without leaving a
    // blank model.
    const base::Json reply = {{"ret", 1},
        {"list",
            {{{"kind_id", "2031"}, {"bbs_kind", "摄影认证"}, {"img_id", 501}, {"create_uid", "10001"},
                 {"create_time", 1767225600}, {"create_time_i", "1767225600"}, {"etc0", 9},
                 {"k_status", 136}},
                "not a channel", base::Json::array(),
                {{"kind_id", base::Json::array({1})}, {"bbs_kind", base::Json{{"a", 1}}}, {"k_status", "x"}},
                base::Json::object()}}};
    const auto models = KRVAuthPindaoListModel::modelsWithReply(reply);
    ASSERT_EQ(models.size(), 3u) << "only dictionaries become channels";

    const KRVAuthPindaoListModel& first = models[0];
    EXPECT_EQ(first.kind_id, 2031);
    EXPECT_EQ(first.bbs_kind, "摄影认证");
    EXPECT_EQ(first.img_id, 501);
    EXPECT_EQ(first.create_uid, 10001);
    EXPECT_EQ(first.create_time, 1767225600);
    EXPECT_EQ(first.create_time_i, 1767225600);
    // Conversion runs both ways here: kind_id arrives as "2031" and is read as a number, while
    // etc0 arrives as 9 and is read as text.
    EXPECT_EQ(first.etc0, "9");
    EXPECT_EQ(first.k_status, 136);

    for (size_t i = 1; i < models.size(); ++i) {
        SCOPED_TRACE(i);
        // The second model's kind_id was [1] and must give 0, not the 1 inside it. The third had
        // no keys at all and must end the same way.
        EXPECT_EQ(models[i].kind_id, 0);
        EXPECT_EQ(models[i].bbs_kind, "") << "an object's JSON never shows as a name";
        EXPECT_EQ(models[i].k_status, 0);
    }
}

TEST(CertificationListModelsTest, APendingPostKeepsEveryFieldAsText)
{
    const base::Json item = {{"post_id", 3001}, {"subject", "新人报到"}, {"content", "大家好"},
        {"bbs_kind", "摄影认证"}, {"kind_img_id", "501"}, {"user_name", "小林"}, {"tx_id", 88},
        {"user_level", 3.5}, {"verified", true}};
    const auto models = afficheModel::modelsWithReply({{"list", base::Json::array({item})}});
    ASSERT_EQ(models.size(), 1u);
    const afficheModel& post = models[0];
    EXPECT_EQ(post.post_id, "3001");
    EXPECT_EQ(post.subject, "新人报到");
    EXPECT_EQ(post.content, "大家好");
    EXPECT_EQ(post.bbs_kind, "摄影认证");
    EXPECT_EQ(post.kind_img_id, "501");
    EXPECT_EQ(post.user_name, "小林");
    EXPECT_EQ(post.tx_id, "88");
    EXPECT_EQ(post.user_level, "3.5");
    EXPECT_EQ(post.verified, "") << "a flag is not a text";
}

TEST(CertificationListModelsTest, RepliesWithoutAListGiveNoItems)
{
    // The list counts only as an array directly under "list" of an object. The fourth reply hides
    // a plausible channel under the key "0", which must not be taken for an element.
    const base::Json replies[] = {base::Json::object(), {{"list", "none"}}, {{"list", nullptr}},
        {{"list", base::Json{{"0", {{"kind_id", 1}}}}}}, base::Json::array({{{"list", base::Json::array()}}}),
        "list", 5};
    for (const base::Json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        EXPECT_TRUE(KRVAuthPindaoListModel::modelsWithReply(reply).empty());
        EXPECT_TRUE(afficheModel::modelsWithReply(reply).empty());
    }
}

} // namespace
