/*
 * Checks how tag records become models and what a tag button shows for them. An array is turned
 * into models item by item, passing over whatever is not an object, and a single record goes
 * through modelWithDic. The caption, colour, neutral state and integer tag are then derived from
 * the model's text fields.
 */
#include "models/certification/KRVMineOpproveTagModel.h"

#include "support/VelmoraTest.h"

using namespace velmora::test;

namespace {

using OpproveTagModelTest = VelmoraTest;

TEST_F(OpproveTagModelTest, MapsTheObjectItemsOfUserGroup)
{
    // The string and the null are skipped, so four items give two models in their original order.
    // Ids become text as sent: the number 17 reads as "17", while "0042" keeps its zeros.
    auto models = KRVMineOpproveTagModel::modelsWithArray(base::parseJson(
        R"([{"label_name":"认证","label_color":"#3A8EE6","group_name":"版主","kind_id":17},
            "not a tag", null,
            {"label_name":null,"group_name":"达人","kind_id":"0042"}])")
                                                              .value());
    // Must stop the test on a wrong count, since the lines below index both models.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].label_name, "认证");
    EXPECT_EQ(models[0].label_color, "#3A8EE6");
    EXPECT_EQ(models[0].group_name, "版主");
    EXPECT_EQ(models[0].kind_id, "17");
    EXPECT_EQ(models[1].label_name, "");
    EXPECT_EQ(models[1].label_color, "");
    EXPECT_EQ(models[1].kind_id, "0042");

    // Input that is not an array, whether an object or null, gives an empty list rather than a
    // failure.
    EXPECT_TRUE(KRVMineOpproveTagModel::modelsWithArray(base::Json::object()).empty());
    EXPECT_TRUE(KRVMineOpproveTagModel::modelsWithArray(base::Json()).empty());
}

} // namespace

namespace {

// Every tag button (post rows, the me-tab header, the personal page) follows this one rule.
TEST_F(OpproveTagModelTest, GivesTheCaptionColourAndTagOfItsButton)
{
    struct Case {
        const char* json;
        const char* caption;
        const char* color;
        bool neutral;
        int tag;
    };
    // An empty, absent or null colour falls back to "e2e2e2" and makes the tag neutral; a given
    // colour is passed through. The integer tag takes the leading digits of kind_id, so "12x"
    // gives 12 and "abc" gives 0.
    const Case cases[] = {
        {R"({"label_name":"领队","label_color":"","group_name":"认证领队","kind_id":"107"})", "认证领队",
            "e2e2e2", true, 107},
        {R"({"label_name":"领队","label_color":"3A8EE6","group_name":"摄影达人","kind_id":225})", "摄影达人",
            "3A8EE6", false, 225},
        // The caption is the group's even when the label has a name and the group none.
        {R"({"label_name":"领队","group_name":null,"kind_id":"abc"})", "", "e2e2e2", true, 0},
        {R"({"label_color":null,"group_name":"达人","kind_id":"12x"})", "达人", "e2e2e2", true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto tag = KRVMineOpproveTagModel::modelWithDic(base::parseJson(c.json).value());
        EXPECT_EQ(tag.caption(), c.caption);
        EXPECT_EQ(tag.tagColor(), c.color);
        EXPECT_EQ(tag.isNeutral(), c.neutral);
        EXPECT_EQ(tag.buttonTag(), c.tag);
    }
}

} // namespace
