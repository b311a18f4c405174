/*
 * Checks how a followed channel's dictionary fills its view cell model. Ids and counts end up as
 * text whichever JSON type they came in, while create_time becomes a number and top_pindao a flag.
 */
#include "models/followed/HNPFollowViewCellModel.h"

#include "support/VelmoraTest.h"

using namespace velmora::test;

namespace {

class FollowViewCellModelTest : public VelmoraTest { };

TEST_F(FollowViewCellModelTest, FieldsComeFromTheKeysOfTheirNames)
{
    // Numbers and text are mixed on purpose: id 77 is sent as a number and read as "77", while
    // create_time is sent as text and read as the number 1400000000.
    const base::Json element = base::parseJson(R"({"id":77,"uid":"20001","img_id":12,"desc":"最新",
        "title":"摄影","post_id":"9","post_num":4,"unread_cnt":"3","cur_post_num":"1",
        "create_time":"1400000000","top_pindao":"1","extra":[1]})")
                                   .value();
    const HNPFollowViewCellModel model = HNPFollowViewCellModel::modelWithDic(element);
    EXPECT_EQ(model.ID, "77");
    EXPECT_EQ(model.uid, "20001");
    EXPECT_EQ(model.img_id, "12");
    EXPECT_EQ(model.desc, "最新");
    EXPECT_EQ(model.title, "摄影");
    EXPECT_EQ(model.post_id, "9");
    EXPECT_EQ(model.post_num, "4");
    EXPECT_EQ(model.unread_cnt, "3");
    EXPECT_EQ(model.cur_post_num, "1");
    EXPECT_EQ(model.create_time, 1400000000);
    EXPECT_TRUE(model.top_pindao);

    // Null and containers are no values; the model keeps its defaults.
    const HNPFollowViewCellModel empty = HNPFollowViewCellModel::modelWithDic(
        base::parseJson(R"({"id":null,"title":{},"desc":[],"create_time":[5]})").value());
    EXPECT_EQ(empty.ID, "");
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.desc, "");
    EXPECT_EQ(empty.create_time, 0);
    EXPECT_FALSE(empty.top_pindao);
    // Input that is no dictionary at all also gives a model with default fields.
    EXPECT_EQ(HNPFollowViewCellModel::modelWithDic("not a dictionary").ID, "");
}

} // namespace
