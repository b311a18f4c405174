/*
 * Pins how a cell model reads loosely typed JSON and how it works out the height of its cell.
 * Expected heights come from the same text measurement the tests can call themselves, so the fixed
 * paddings, width insets and font sizes are what is really being held in place. The model keeps
 * the first height it computes, so the screen width and the texts have to be set before
 * cellHeight() is first called.
 */
#include "models/posts/HNPDynamicCellModel.h"
#include "support/VelmoraTest.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <string>

using namespace velmora::test;

namespace {

class DynamicCellModelTest : public VelmoraTest {
protected:
    static double measured(const std::string& text, double width, double size)
    {
        return gfx::measureText(text, gfx::Font::systemFont(size), {width, 0}).height;
    }
};

TEST_F(DynamicCellModelTest, ReadsTheItemLeniently)
{
    auto item = base::parseJson(R"({"user_name": "阿青", "tx_id": "1001", "save_time": 1700000000,
        "title": "回复了你的帖子", "msg": null, "pv": 42, "readed": 1, "content": ["x"]})");
    ASSERT_TRUE(item);
    HNPDynamicCellModel model = HNPDynamicCellModel::modelWithDic(*item);
    EXPECT_EQ(model.user_name, "阿青");
    EXPECT_EQ(model.tx_id, 1001);
    EXPECT_EQ(model.save_time, 1700000000);
    EXPECT_EQ(model.title, "回复了你的帖子");
    EXPECT_EQ(model.msg, "");
    EXPECT_EQ(model.pv, "42");
    EXPECT_EQ(model.content, "");
    EXPECT_TRUE(model.isreader());

    // An array in place of an object is not an error: the fields simply keep their defaults.
    HNPDynamicCellModel empty = HNPDynamicCellModel::modelWithDic(base::Json::array());
    EXPECT_EQ(empty.tx_id, 0);
    EXPECT_FALSE(empty.isreader());
}

TEST_F(DynamicCellModelTest, HeightCountsTitleCommentFacesAndVoice)
{
    const std::string title = "回复了你的帖子《周末去爬山的路线推荐，大家一起来看看吧》";
    const std::string words = "说得很好，下次一起去，顺便把相机带上拍几张照片回来分享给大家";
    for (double width : {320.0, 375.0, 414.0}) {
        ui::Screen::main().setSize({width, 667});
        const double titleH = measured(title, width - 53, 13.3);
        struct Case {
            std::string msg;
            double expected;
        };
        const std::string face = words + "[f001]";
        const std::string both = words + "[f001][yy:1:4500]";
        // With no message the cell is 48 plus the title. A message adds 56 (48 to 104) and its own
        // height, measured 83 narrower than the screen. A face tag scales that measured height by
        // 0.55, with the tag's characters still in the measured text, and a voice tag adds 20 more
        // (104 to 124).
        const Case cases[] = {
            {"", 48 + titleH},
            {words, 104 + titleH + measured(words, width - 83, 15)},
            {face, 104 + titleH + 0.55 * measured(face, width - 83, 15)},
            {both, 124 + titleH + 0.55 * measured(both, width - 83, 15)},
        };
        for (const Case& c : cases) {
            // A fresh model for each case, because a reused one would return the height of the
            // case before.
            HNPDynamicCellModel model;
            model.title = title;
            model.msg = c.msg;
            EXPECT_NEAR(model.cellHeight(), c.expected, 0.01) << width << " " << c.msg;
        }
    }
}

TEST_F(DynamicCellModelTest, KeepsItsHeightUntilReset)
{
    HNPDynamicCellModel model;
    model.title = "短";
    const float first = model.cellHeight();
    model.msg = "后来加的一段话";
    model.title = "一个长得多的标题，长到要折成好几行才能放下，长到要折成好几行才能放下，再长一点";
    EXPECT_EQ(model.cellHeight(), first);
    // Zero drops the kept height, so the next call measures again. The message alone then adds 56
    // plus its text, which already exceeds the 48 asked for below.
    model.setCellHeight(0);
    EXPECT_GT(model.cellHeight(), first + 48);
}

} // namespace
