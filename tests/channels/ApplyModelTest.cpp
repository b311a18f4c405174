/*
 * Checks that a model built from the service's JSON keeps ids and states in the type they were
 * sent in, while times become whole numbers.
 */
#include "channels/public/applyModel.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplyModelTest, KeepsValuesAsSentAndReadsTheTimeAsAWholeNumber)
{
    auto model = applyModel::modelWithdict({{"uid", "20007"}, {"auth_status", 2}, {"reason", "照片模糊"},
        {"create_time", "2026-01-01"}, {"create_time_i", 1767225600}, {"auth_time", "1767229200.8"}});
    EXPECT_EQ(model->uid, "20007") << "a text id stays text";
    EXPECT_EQ(model->auth_status, 2);
    EXPECT_EQ(model->reason, "照片模糊");
    EXPECT_EQ(model->creat_time, "2026-01-01");
    EXPECT_EQ(model->creat_time_i, 1767225600);
    // The time came as text with a fraction, which is cut off and not rounded up.
    EXPECT_EQ(model->auth_time, 1767229200);

    // Even an array or a bare text gives a model, with null values and a zero time.
    for (const base::Json& empty : {base::Json::object(), base::Json::array(), base::Json("x")}) {
        SCOPED_TRACE(empty.dump());
        auto none = applyModel::modelWithdict(empty);
        EXPECT_TRUE(none->uid.is_null());
        EXPECT_TRUE(none->auth_status.is_null());
        EXPECT_EQ(none->auth_time, 0);
    }
}

} // namespace
