/*
 * Exercises the sheet that offers a grid of options, either report reasons or channels to move a
 * post to, with simulated taps and typing. The fixture shows a window and builds sheets on it, the
 * tests tap options and the submit button, and a Collector records what the sheet hands to its
 * delegate. Since the sheet slides in and fades out, loop time is advanced before frames or
 * lifetime are checked. The expected frames and tap positions rest on a screen of 375 by 667
 * points.
 */
#include "support/UIDriver.h"

#include "models/channels/Pindao.h"
#include "postpage/menu/PostMoreBtnView.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Each call adds one entry: a submit of reasons gives one list of titles, while chosen channels
// arrive one id at a time.
class Collector : public PostMoreBtnViewDelegate {
public:
    void postMoreBtnViewSelectedBtnArray(PostMoreBtnView&, const std::vector<std::string>& titles) override
    {
        reasons.push_back(titles);
    }
    void postMoreBtnViewSelectedChannelId(PostMoreBtnView&, const std::string& id) override
    {
        channelIds.push_back(id);
    }

    std::vector<std::vector<std::string>> reasons;
    std::vector<std::string> channelIds;
};

// The last entry is the option that gives way to a text field when tapped. The six fill two rows
// of three.
const std::vector<std::string> kReasons = {"色情低俗", "垃圾广告", "诈骗", "侵权", "违反法律法规", "其他"};

std::vector<std::shared_ptr<Pindao>> channels(const std::vector<std::pair<std::string, std::string>>& idNames)
{
    std::vector<std::shared_ptr<Pindao>> made;
    for (const auto& [id, name] : idNames)
        made.push_back(Pindao::getPindaoByJson({{"id", id}, {"kind", name}}));
    return made;
}

// Frames are kept as centre and size: compare to a hundredth of a point.
::testing::AssertionResult sameFrame(const ui::Rect& actual, const ui::Rect& expected)
{
    const double values[][2] = {{actual.x(), expected.x()}, {actual.y(), expected.y()},
        {actual.width(), expected.width()}, {actual.height(), expected.height()}};
    for (const auto& pair : values)
        if (std::abs(pair[0] - pair[1]) > 0.01)
            return ::testing::AssertionFailure() << "frame " << actual.x() << "," << actual.y() << " "
                                                 << actual.width() << "x" << actual.height();
    return ::testing::AssertionSuccess();
}

class MoreSheetTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(
            std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
        window->makeKeyAndVisible();
        ui.settle();
    }

    // setRepelBtn(true) limits the sheet to one choice; the many-choice test leaves it out. The
    // half second lets the slide-in finish, since a tap or frame taken earlier could meet a moving
    // panel.
    std::shared_ptr<PostMoreBtnView> reportSheet()
    {
        auto sheet = PostMoreBtnView::initWithBtnNames(kReasons, collector);
        sheet->setRepelBtn(true);
        sheet->setReport(true);
        sheet->show();
        advance(0.5);
        ui.settle();
        return sheet;
    }

    std::shared_ptr<PostMoreBtnView> moveSheet(
        const std::vector<std::pair<std::string, std::string>>& idNames)
    {
        auto sheet = PostMoreBtnView::initWithBtnModel(channels(idNames), collector);
        sheet->setRepelBtn(true);
        sheet->show();
        advance(0.5);
        ui.settle();
        return sheet;
    }

    // Goes by the titles the options show now, in option order, so a typed reason appears under
    // its typed text.
    static std::vector<std::string> selected(const PostMoreBtnView& sheet)
    {
        std::vector<std::string> titles;
        for (const auto& option : sheet.btnArrayM())
            if (option->isSelected())
                titles.push_back(option->titleForState(ui::StateNormal));
        return titles;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Collector> collector = std::make_shared<Collector>();
};

TEST_F(MoreSheetTest, ChannelsReadTheirIdAndNameUnderEachKeyTheListsUse)
{
    // The records rank the keys: id is taken before kind_id, and kind before title before
    // bbs_kind. Without an id the channel gets the text "(null)", without a name an empty one, and
    // a record that is an array still gives a channel.
    struct Case {
        base::Json record;
        const char* id;
        const char* name;
    } cases[] = {
        {{{"id", 7}, {"kind_id", 8}, {"kind", "摄影"}, {"title", "别名"}}, "7", "摄影"},
        {{{"kind_id", "8"}, {"title", "旅行"}, {"bbs_kind", "别名"}}, "8", "旅行"},
        {{{"bbs_kind", "美食"}}, "(null)", "美食"},
        {base::Json::array({1, 2}), "(null)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.dump());
        auto channel = Pindao::getPindaoByJson(c.record);
        EXPECT_EQ(channel->pindaoId, c.id);
        EXPECT_EQ(channel->name, c.name);
    }
}

TEST_F(MoreSheetTest, SevenOptionsFillThreeRowsOfThreeAndThePanelSlidesUp)
{
    auto sheet = moveSheet(
        {{"1", "一"}, {"2", "二"}, {"3", "三"}, {"4", "四"}, {"5", "五"}, {"6", "六"}, {"7", "七"}});
    // Four gaps of 12.5 take 50 of the 375, leaving 325 / 3, about 108.33, per option. Rows are 55
    // apart (40 high plus 15). Option 4 is row 1, column 1: x = 12.5 + width + 12.5, y = 55.
    // Option 6 starts row 2 at y = 110, and three rows make the content 3 * 55 = 165 high.
    const double width = (375 - 50) / 3.0;
    ASSERT_EQ(sheet->btnArrayM().size(), 7u);
    EXPECT_EQ(sheet->btnScrollView()->contentSize(), (ui::Size{375, 165}));
    EXPECT_TRUE(sameFrame(sheet->btnArrayM()[4]->frame(), {width + 25, 55, width, 40}));
    EXPECT_TRUE(sameFrame(sheet->btnArrayM()[6]->frame(), {12.5, 110, width, 40}));
    EXPECT_EQ(sheet->btnArrayM()[6]->titleForState(ui::StateNormal), "七");
    EXPECT_TRUE(sameFrame(sheet->panel()->frame(), {0, 667 - 400, 375, 400}));
    EXPECT_TRUE(sameFrame(sheet->commitBtn()->frame(), {15, 71 + 165 + 50, 345, 45}));
    EXPECT_EQ(ui::UIDriver::textOf(*sheet->descLabel()), "移动到");
    EXPECT_FALSE(sheet->descLabel2()->isHidden());
    EXPECT_EQ(sheet->otherBtn(), nullptr) << "channels have no typed option";
}

TEST_F(MoreSheetTest, SingleChoiceKeepsAtMostOneOptionAndAgainClearsIt)
{
    auto sheet = moveSheet({{"1", "甲"}, {"2", "乙"}, {"3", "丙"}});
    // The steps share one sheet, so each starts from the selection the last one left: 乙 replaces
    // 甲, a second tap clears it, a third sets it again.
    struct Step {
        const char* tap;
        std::vector<std::string> selected;
    } steps[] = {
        {"甲", {"甲"}},
        {"乙", {"乙"}},
        {"乙", {}},
        {"乙", {"乙"}},
        {"丙", {"丙"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tap);
        ASSERT_TRUE(ui.tap(step.tap));
        EXPECT_EQ(selected(*sheet), step.selected);
    }
    // After the steps 丙 is chosen, while 甲 was chosen once and dropped, so these show that the
    // colours are put back as well.
    const auto green = ui::Color::rgb(60, 190, 36);
    EXPECT_EQ(sheet->btnArrayM()[2]->backgroundColor(), green);
    EXPECT_EQ(sheet->btnArrayM()[2]->currentTitleColor(), ui::Color::white(1));
    EXPECT_EQ(sheet->btnArrayM()[0]->backgroundColor(), ui::Color::white(1));
    EXPECT_EQ(sheet->btnArrayM()[0]->currentTitleColor(), ui::Color::rgb(120, 120, 120));
}

TEST_F(MoreSheetTest, ManyChoiceKeepsEveryTappedOption)
{
    // Without setRepelBtn(true) choices add up. 丙 is tapped before 甲, yet they are reported in
    // option order as one list.
    auto sheet = PostMoreBtnView::initWithBtnNames({"甲", "乙", "丙"}, collector);
    sheet->show();
    ui.settle();
    advance(0.5);
    for (const char* title : {"丙", "甲"})
        ASSERT_TRUE(ui.tap(title));
    ASSERT_TRUE(ui.tap("提交"));
    EXPECT_EQ(collector->reasons, (std::vector<std::vector<std::string>>{{"甲", "丙"}})) << "in option order";
}

TEST_F(MoreSheetTest, ATypedReasonBecomesTheChosenOptionAndIsReported)
{
    struct Case {
        const char* typed;
        const char* reported;
    } cases[] = {
        {"刷屏", "刷屏"},
        {"", "其他"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        collector->reasons.clear();
        auto sheet = reportSheet();
        EXPECT_EQ(ui::UIDriver::textOf(*sheet->descLabel()), "举报理由");
        EXPECT_TRUE(sheet->descLabel2()->isHidden());
        // Chosen first to show that the typed option replaces it: selected() later holds the typed
        // one alone.
        ASSERT_TRUE(ui.tap("诈骗"));

        ASSERT_TRUE(ui.tap("其他"));
        auto field = sheet->inputField();
        auto other = sheet->otherBtn();
        ASSERT_TRUE(field && other);
        EXPECT_TRUE(other->isHidden());
        EXPECT_FALSE(field->isHidden());
        EXPECT_TRUE(field->isEditing());
        EXPECT_TRUE(sameFrame(field->frame(), other->frame()));
        advance(0.5);
        EXPECT_EQ(sheet->bgBtn()->frame().y(), -60) << "the panel rises over the keyboard";

        // The heading row is at y 290 at rest, so with the panel lifted by 60 the tap below goes
        // to 230.
        ui.type(c.typed);
        ui.tapAt({300, 230}); // the panel's heading row, lifted
        advance(0.5);
        ui.settle();
        EXPECT_FALSE(field->isEditing());
        EXPECT_TRUE(field->isHidden());
        EXPECT_FALSE(other->isHidden());
        EXPECT_EQ(sheet->bgBtn()->frame().y(), 0);
        EXPECT_EQ(selected(*sheet), std::vector<std::string>{c.reported});

        ASSERT_TRUE(ui.tap("提交"));
        EXPECT_EQ(collector->reasons, (std::vector<std::vector<std::string>>{{c.reported}}));
        // Taken away so that the next pass finds its own sheet's buttons by text.
        sheet->removeFromSuperview();
    }
}

TEST_F(MoreSheetTest, TappingAnOptionWhileTypingOnlyPutsTheKeyboardAway)
{
    auto sheet = reportSheet();
    ASSERT_TRUE(ui.tap("其他"));
    ASSERT_TRUE(sheet->inputField()->isEditing());
    // The click handler is called directly, so no tap position is involved. The click is spent on
    // ending the typing and does not choose the option.
    sheet->postBtnClick(*sheet->btnArrayM()[0]);
    EXPECT_FALSE(sheet->inputField()->isEditing());
    EXPECT_FALSE(sheet->btnArrayM()[0]->isSelected());
}

TEST_F(MoreSheetTest, SubmittingNothingSendsNothing)
{
    auto report = reportSheet();
    ASSERT_TRUE(ui.tap("提交"));
    EXPECT_NE(ui.findText("至少选中一个选项"), nullptr);
    // Removed so that the next tap on 提交 reaches the channel sheet.
    report->removeFromSuperview();

    moveSheet({{"1", "甲"}});
    ASSERT_TRUE(ui.tap("提交"));
    EXPECT_TRUE(collector->reasons.empty());
    EXPECT_TRUE(collector->channelIds.empty());
}

TEST_F(MoreSheetTest, EveryChannelOfTheChosenNameIsHeard)
{
    moveSheet({{"11", "同名"}, {"12", "别的"}, {"13", "同名"}});
    // One option is tapped, but both channels named 同名 are reported: the choice is matched by
    // name, not by id.
    ASSERT_TRUE(
        ui.tap(ui.findAll([](const ui::View& v) { return ui::UIDriver::textOf(v) == "同名"; }).front()));
    ASSERT_TRUE(ui.tap("提交"));
    EXPECT_EQ(collector->channelIds, (std::vector<std::string>{"11", "13"}));
}

TEST_F(MoreSheetTest, TheDimmedBackgroundClosesTheSheetButThePanelDoesNot)
{
    auto sheet = reportSheet();
    std::weak_ptr<PostMoreBtnView> weak = sheet;
    // Drops the test's own hold, so weak expires once the screen lets the sheet go.
    sheet.reset();
    ui.tapAt({300, 290}); // the panel's heading row
    advance(0.5);
    ui.settle();
    ASSERT_FALSE(weak.expired()) << "a tap on the panel keeps it";

    ui.tapAt({187, 100});
    // 0.1 into the fade the sheet is still alive; after 0.4 in all it must be freed.
    advance(0.1);
    EXPECT_FALSE(weak.expired()) << "it fades first";
    advance(0.3);
    ui.settle();
    EXPECT_TRUE(weak.expired());
}

// The picture shows the sheet: the screen dimmed behind it, the white panel, the chosen reason green
// among white ones and the green submit button.
TEST_F(MoreSheetTest, RendersTheReportSheet)
{
    // Taken before the sheet appears, to give the undimmed colours that the dimmed ones are worked
    // out from.
    const gfx::Image before = ui.snapshot();
    auto sheet = reportSheet();
    ASSERT_TRUE(ui.tap("垃圾广告"));
    advance(1);
    ui.settle();
    const gfx::Image shot = ui.snapshot();
    auto pixel = [](const gfx::Image& image, ui::Point point) {
        return image.pixel(
            static_cast<int>(point.x * image.scale()), static_cast<int>(point.y * image.scale()));
    };
    auto near = [](const gfx::Color& actual, const gfx::Color& expected) {
        return std::abs(actual.red - expected.red) < 0.02 && std::abs(actual.green - expected.green) < 0.02
            && std::abs(actual.blue - expected.blue) < 0.02;
    };
    // Inside a view, `inset` points from its left edge, halfway down.
    auto leftOf = [](const ui::View& view, double inset) {
        const ui::Rect frame = view.convertRectTo(view.bounds(), nullptr);
        return ui::Point{frame.x() + inset, frame.y() + frame.height() / 2};
    };

    // A black cover of opacity 100/255, about 0.392, leaves 0.608 of each colour channel, so a
    // white 1 becomes 0.608. Both points lie above the panel.
    const double dim = 100.0 / 255;
    for (const ui::Point point : {ui::Point{187, 30}, ui::Point{187, 200}}) {
        SCOPED_TRACE(point.y);
        const gfx::Color under = pixel(before, point);
        const gfx::Color dimmed{under.red * (1 - dim), under.green * (1 - dim), under.blue * (1 - dim), 1};
        EXPECT_TRUE(near(pixel(shot, point), dimmed));
    }
    const ui::Color white = ui::Color::white(1);
    const ui::Color green = ui::Color::rgb(60, 190, 36);
    EXPECT_TRUE(near(pixel(shot, leftOf(*sheet->panel(), 4)), white)) << "the panel";
    const auto& options = sheet->btnArrayM();
    ASSERT_EQ(options.size(), kReasons.size());
    for (size_t i = 0; i < options.size(); ++i) {
        SCOPED_TRACE(kReasons[i]);
        EXPECT_TRUE(near(pixel(shot, leftOf(*options[i], 4)), kReasons[i] == "垃圾广告" ? green : white));
    }
    EXPECT_TRUE(near(pixel(shot, leftOf(*sheet->commitBtn(), 4)), green)) << "the submit button";
}

} // namespace
