/*
 * Checks how a certification dictionary becomes a model. The tests hand a JSON value to
 * modelWithdict and read the fields of the result: text and numbers keep the JSON type they were
 * sent in, other kinds leave the field null, and auth_time is turned into a whole number. Input
 * that is no dictionary gives an empty model instead of a failure.
 */
#include "models/certification/applyModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ApplyModelTest, KeepsValuesAsSentAndReadsTheTimeAsAWholeNumber)
{
    // The keys create_time and create_time_i land in the fields creat_time and creat_time_i.
    // auth_time is sent as text with a fraction, so 1767229200.8 has to be cut to 1767229200, not
    // rounded up to 1767229201.
    auto model = applyModel::modelWithdict({{"uid", "20007"}, {"auth_status", 2}, {"reason", "照片模糊"},
        {"create_time", "2026-01-01"}, {"create_time_i", 1767225600}, {"auth_time", "1767229200.8"}});
    EXPECT_EQ(model->uid, "20007") << "a text id stays text";
    EXPECT_EQ(model->auth_status, 2);
    EXPECT_EQ(model->reason, "照片模糊");
    EXPECT_EQ(model->creat_time, "2026-01-01");
    EXPECT_EQ(model->creat_time_i, 1767225600);
    EXPECT_EQ(model->auth_time, 1767229200);

    for (const base::Json& empty : {base::Json::object(), base::Json::array(), base::Json("x")}) {
        SCOPED_TRACE(empty.dump());
        auto none = applyModel::modelWithdict(empty);
        EXPECT_TRUE(none->uid.is_null());
        EXPECT_TRUE(none->auth_status.is_null());
        EXPECT_EQ(none->auth_time, 0);
    }
}

TEST(ApplyModelTest, AuthTimeReadsAsAWholeNumberFromTextOrNumber)
{
    struct Case {
        const char* name;
        base::Json value; // discarded: the key is missing
        long long expected;
    };
    // A fraction is dropped, so 12.9 gives 12, and a value that holds no number of its own gives
    // 0. The list and the object both contain a 5 to show that containers are not searched.
    const Case cases[] = {
        {"decimal text", "1767229200.8", 1767229200},
        {"integer text", "42", 42},
        {"negative text", "-7", -7},
        {"number", 1767229200, 1767229200},
        {"fraction", 12.9, 12},
        {"text without a number", "soon", 0},
        {"null", nullptr, 0},
        {"list", base::Json::array({5}), 0},
        {"object", base::Json{{"t", 5}}, 0},
        {"missing", base::Json(base::Json::value_t::discarded), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Json dict = {{"uid", 1}};
        if (!c.value.is_discarded())
            dict["auth_time"] = c.value;
        EXPECT_EQ(applyModel::modelWithdict(dict)->auth_time, c.expected);
    }
}

TEST(ApplyModelTest, TextAndNumbersComeAcrossAsSentOtherKindsStayEmpty)
{
    const base::Json dict = {{"subject", 7}, {"uid", "20007\n"}, {"tx_id", "88"}, {"post_id", 3001},
        {"content", base::Json::array({"x"})}, {"create_time", base::Json{{"d", 1}}}, {"create_time_i", "1767225600"},
        {"user_name", true}, {"user_level", nullptr}, {"verified", 1.5}, {"auth_status", "1"}};
    auto model = applyModel::modelWithdict(dict);
    EXPECT_EQ(model->subject, 7);
    EXPECT_EQ(model->uid, "20007\n") << "text stays text, unchanged";
    EXPECT_EQ(model->tx_id, "88");
    EXPECT_EQ(model->post_id, 3001);
    EXPECT_EQ(model->creat_time_i, "1767225600") << "read from create_time_i";
    EXPECT_EQ(model->verified, 1.5);
    EXPECT_EQ(model->auth_status, "1");
    // These stay null for different reasons: content is a list, create_time an object, user_name a
    // boolean, user_level null, and reason was not sent.
    for (const base::Json* empty : {&model->content, &model->creat_time, &model->user_name, &model->user_level,
             &model->reason})
        EXPECT_TRUE(empty->is_null()) << empty->dump();
    EXPECT_EQ(model->reasonText(), "");
}

} // namespace
