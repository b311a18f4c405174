#include "models/KRVMineOpproveTagModel.h"

#include "support/VelmoraTest.h"

using namespace velmora::test;

namespace {

using OpproveTagModelTest = VelmoraTest;

TEST_F(OpproveTagModelTest, MapsTheObjectItemsOfUserGroup)
{
    auto models = KRVMineOpproveTagModel::modelsWithArray(base::parseJson(
        R"([{"label_name":"认证","label_color":"#3A8EE6","group_name":"版主","kind_id":17},
            "not a tag", null,
            {"label_name":null,"group_name":"达人","kind_id":"0042"}])")
                                                              .value());
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].label_name, "认证");
    EXPECT_EQ(models[0].label_color, "#3A8EE6");
    EXPECT_EQ(models[0].group_name, "版主");
    EXPECT_EQ(models[0].kind_id, "17");
    EXPECT_EQ(models[1].label_name, "");
    EXPECT_EQ(models[1].label_color, "");
    EXPECT_EQ(models[1].kind_id, "0042");

    EXPECT_TRUE(KRVMineOpproveTagModel::modelsWithArray(base::Json::object()).empty());
    EXPECT_TRUE(KRVMineOpproveTagModel::modelsWithArray(base::Json()).empty());
}

} // namespace
