/*
 * Checks the rows that present a channel's fans: one with a count and up to three avatars, the
 * caption row of the public page, and the staff and fan rows with their section titles. Most tests
 * make a cell, fill it from a record or set its labels, lay it out and measure the result. Avatars
 * are recognised by picture width, which works because SetUp puts pictures of known widths into
 * the shared image cache before any cell is filled. Language, channel word and theme colour are
 * shared settings too, so they are set before the cell is made, and tests that switch the language
 * put it back at the end.
 */
#include "channeladmin/public/PindaoFansCell.h"
#include "channeladmin/public/PindaoFansSectionCell.h"
#include "channels/home/HNPPindaoFansCell.h"
#include "channels/home/PindaoHomeFansCell.h"

#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/Json.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

class FansRowsTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // Each fan's picture is as wide as its id, so an avatar tells which fan it shows.
        for (int id = 1; id <= 5; ++id)
            storePicture(id);
    }

    // The cache key is the image address for this id at the cell's own avatar width. If the two
    // widths differed, the cell would look under another address and not find this picture.
    static void storePicture(int id)
    {
        kits::ImageCache::shared().store(gfx::Image::solidColor(ui::Color::rgb(9, 9, 9), {double(id), 10}),
            ApiUrl::getImageUrlStrFromID(id, HNPPindaoFansCell::kAvatarImageWidth), false);
    }

    // The count and the list are set apart, so they may disagree: record(12, 0) claims 12 fans and
    // lists none. The count is JSON so that it can be a number or a text.
    static base::Json record(const base::Json& userNum, int fans)
    {
        base::Json list = base::Json::array();
        for (int id = 1; id <= fans; ++id)
            list.push_back({{"tx_id", id}, {"name", "fan"}});
        return {{"user_num", userNum}, {"fansList", list}};
    }

    // The fan id each avatar shows, left to right; 0 for a hidden avatar.
    static std::array<int, 3> shown(const HNPPindaoFansCell& cell)
    {
        std::array<int, 3> ids{};
        // The order here fixes what the indexes mean: 0 is left, 2 is right.
        const std::array<ui::ImageView*, 3> avatars
            = {cell.fanceLeft().get(), cell.fanceMiddel().get(), cell.fanceRight().get()};
        // Hidden is tested before the image is read, since a hidden avatar may still hold the
        // picture of an earlier fill.
        for (std::size_t slot = 0; slot < avatars.size(); ++slot)
            ids[slot] = avatars[slot]->isHidden() ? 0 : int(avatars[slot]->image().size().width);
        return ids;
    }
};

TEST_F(FansRowsTest, AvatarsFillFromTheRightWithTheFirstThreeFans)
{
    struct Case {
        int fans;
        std::array<int, 3> avatars;
    };
    // One row refilled in turn: a refill shows what the new record holds, not what the last one left.
    const Case cases[] = {
        {1, {0, 0, 1}},
        {3, {1, 2, 3}},
        {0, {0, 0, 0}},
        {2, {0, 1, 2}},
        {5, {1, 2, 3}},
        {1, {0, 0, 1}},
    };
    auto cell = HNPPindaoFansCell::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fans);
        cell->updateWithDic(record(c.fans, c.fans));
        EXPECT_EQ(shown(*cell), c.avatars);
        EXPECT_EQ(cell->FanceCountLabel()->text(), "(" + std::to_string(c.fans) + ")");
    }
}

TEST_F(FansRowsTest, TheCountIsShownAsTheRecordHoldsIt)
{
    auto cell = HNPPindaoFansCell::make();
    // A count that is already shortened text goes between the brackets unchanged.
    cell->updateWithDic(record("1.2万", 2));
    EXPECT_EQ(cell->FanceCountLabel()->text(), "(1.2万)");
    // The count comes from user_num and not from the length of the list, which is empty here.
    cell->updateWithDic(record(12, 0));
    EXPECT_EQ(cell->FanceCountLabel()->text(), "(12)");
}

TEST_F(FansRowsTest, HostileRecordsShowWhatTheyCanAndNeverCrash)
{
    struct Case {
        const char* name;
        base::Json record;
        std::array<int, 3> avatars;
    };
    // In the first seven cases there is no array of fans to read, so every avatar must be hidden.
    // An object under fansList is not taken for a single fan, even though it has a tx_id.
    const Case cases[] = {
        {"no fansList", {{"user_num", 4}}, {0, 0, 0}},
        {"fansList null", {{"fansList", nullptr}}, {0, 0, 0}},
        {"fansList text", {{"fansList", "1,2,3"}}, {0, 0, 0}},
        {"fansList object", {{"fansList", {{"tx_id", 1}}}}, {0, 0, 0}},
        {"record an array", base::Json::array({1, 2, 3}), {0, 0, 0}},
        {"record text", "fans", {0, 0, 0}},
        {"record null", nullptr, {0, 0, 0}},
        // Text ids are read as their integer value.
        {"tx_id text", {{"fansList", base::Json::array({{{"tx_id", "4"}}})}}, {0, 0, 4}},
    };
    auto cell = HNPPindaoFansCell::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills all three slots first, so hidden avatars afterwards prove that the bad record
        // cleared the row and not merely that a new cell starts empty.
        cell->updateWithDic(record(3, 3));
        cell->updateWithDic(c.record);
        EXPECT_EQ(shown(*cell), c.avatars);
    }

    // Fans that are not records, or carry no usable id, still take their slots (with the placeholder).
    const base::Json odd = {{"user_num", base::Json::array()},
        {"fansList", base::Json::array({7, nullptr, {{"tx_id", {{"id", 1}}}}, {{"tx_id", 2}}})}};
    // The list has four entries, so the first three, none of them with a usable id, take the slots
    // and the good fan 2 falls outside. Skipping the bad ones would leave a single visible avatar.
    cell->updateWithDic(odd);
    for (const auto& avatar : {cell->fanceLeft(), cell->fanceMiddel(), cell->fanceRight()})
        EXPECT_FALSE(avatar->isHidden());
}

TEST_F(FansRowsTest, TheFansRowLeavesAGapBelowIt)
{
    auto cell = HNPPindaoFansCell::make();
    EXPECT_DOUBLE_EQ(cell->frame().height(), HNPPindaoFansCell::kHeight);
    EXPECT_DOUBLE_EQ(cell->frame().width(), ui::Screen::main().bounds().width());
    // The cell keeps 8 points of the height it is given as the gap: 45 becomes 37, while the
    // origin and width stay.
    cell->setFrame({0, 100, 320, 45});
    EXPECT_EQ(cell->frame(), (ui::Rect{0, 100, 320, 37}));
    // 5 - 8 would be negative, so the height stops at 0.
    cell->setFrame({0, 0, 320, 5});
    EXPECT_DOUBLE_EQ(cell->frame().height(), 0);
}

TEST_F(FansRowsTest, CaptionsTakeTheThemeColourAndTheChannelWord)
{
    struct Case {
        const char* word;
        std::optional<gfx::Color> theme;
        std::string caption;
        gfx::Color colour;
    };
    // Without a theme colour the captions fall back to the orange given here; with one they take
    // it exactly.
    const Case cases[] = {
        {"频道", std::nullopt, "频道粉丝", gfx::Color::rgb(255, 102, 0)},
        {"圈子", gfx::Color::rgb(10, 120, 200), "圈子粉丝", gfx::Color::rgb(10, 120, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        editSetting([&](KRAppSetting& s) { s.pindaoName = c.word; });
        editSetting([&](KRAppSetting& s) { s.themeColor = c.theme; });
        // New cells are made after both settings change, so their captions and colours come from
        // this case's values.
        auto home = PindaoHomeFansCell::make();
        EXPECT_EQ(home->lab()->text(), c.caption);
        EXPECT_EQ(home->lab()->textColor(), c.colour);
        EXPECT_EQ(HNPPindaoFansCell::make()->FanceLabel()->textColor(), c.colour);
    }
}

// The caption shows whole in every language, the count right after it, both left of the avatars.
TEST_F(FansRowsTest, TheCaptionFitsInEveryLanguageAndTheCountFollowsIt)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto cell = HNPPindaoFansCell::make();
        cell->updateWithDic(record("12845", 3));
        // The count's place depends on the width of the caption, so the frames are read after
        // layout.
        cell->layoutIfNeeded();
        const auto caption = cell->FanceLabel()->drawnText();
        // The result is dereferenced below, so a label that drew nothing must end the test here.
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text, localized("频道粉丝"));
        EXPECT_FALSE(caption->cut);
        const auto count = cell->FanceCountLabel()->drawnText();
        ASSERT_TRUE(count);
        EXPECT_FALSE(count->cut);
        const ui::Rect captionFrame = cell->FanceLabel()->frame();
        const ui::Rect countFrame = cell->FanceCountLabel()->frame();
        // The gap is 2 points; the caption's width can be a fraction, hence the tolerance.
        EXPECT_NEAR(countFrame.x(), captionFrame.maxX() + 2, 1e-9);
        // With three fans the left avatar is in use, so this is the tightest case for the text.
        EXPECT_LE(countFrame.maxX(), cell->fanceLeft()->frame().x());
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The public page's caption shows whole in every language, the count after it.
TEST_F(FansRowsTest, ThePublicCaptionFitsInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto cell = PindaoHomeFansCell::make();
        // The count is set on the label directly, as this row is not filled from a record here.
        cell->fansNumLabel()->setText("(12845)");
        const auto caption = cell->lab()->drawnText();
        ASSERT_TRUE(caption);
        EXPECT_FALSE(caption->cut) << caption->text;
        EXPECT_GE(cell->fansNumLabel()->frame().x(), cell->lab()->frame().maxX());
        // 375 is the width of the screen the row has to fit.
        EXPECT_LE(cell->fansNumLabel()->frame().maxX(), 375);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(FansRowsTest, ThePublicFansRowKeepsItsLineAtTheBottom)
{
    auto cell = PindaoHomeFansCell::make();
    EXPECT_FALSE(cell->ico()->image().isNull());
    // Two heights and two widths show that the line follows the frame, at 43.5 for a height of 44
    // and 59.5 for 60, while the count label stays where it is.
    for (const ui::Rect frame : {ui::Rect{0, 0, 320, 44}, ui::Rect{0, 44, 414, 60}}) {
        cell->setFrame(frame);
        // Called directly so that the line is placed for the new frame before it is measured.
        cell->layoutSubviews();
        EXPECT_EQ(cell->lineImgView()->frame(), (ui::Rect{0, frame.height() - 0.5, frame.width(), 0.5}));
        EXPECT_EQ(cell->fansNumLabel()->frame(), (ui::Rect{111, 15, 60, 16}));
    }
}

TEST_F(FansRowsTest, TheGradeBadgeFollowsTheNameAndTheAuthorityKeepsRight)
{
    auto cell = PindaoFansCell::make();
    ASSERT_TRUE(cell->gradeLabel());
    ASSERT_TRUE(cell->authorLabel());
    const double screenWidth = ui::Screen::main().bounds().width();
    std::vector<double> gradeLefts;
    // A very short and a very long name, so the badge has to move with the text.
    for (const char* name : {"阿", "一个很长很长很长很长的名字"}) {
        SCOPED_TRACE(name);
        cell->nameLabel()->setText(name);
        cell->authorLabel()->setAuthority(1);
        cell->layoutSubviews();
        const ui::Rect nameFrame = cell->nameLabel()->frame();
        const ui::Rect grade = cell->gradeLabel()->frame();
        // The badge starts 5 points after the name and shares its vertical centre. The authority
        // label is tied to the screen's right edge instead, 10 points in, whatever the name's
        // length.
        EXPECT_DOUBLE_EQ(grade.x(), nameFrame.maxX() + 5);
        EXPECT_DOUBLE_EQ(grade.width(), 28);
        EXPECT_DOUBLE_EQ(grade.height(), 14);
        EXPECT_DOUBLE_EQ(grade.y() + grade.height() / 2, nameFrame.y() + nameFrame.height() / 2);
        const ui::Rect author = cell->authorLabel()->frame();
        EXPECT_DOUBLE_EQ(author.maxX(), screenWidth - 10);
        EXPECT_DOUBLE_EQ(author.y() + author.height() / 2, cell->contentView()->bounds().height() / 2);
        gradeLefts.push_back(grade.x());
    }
    // A name label of fixed width would pass the checks in the loop; this one fails unless the
    // label grows with its text.
    EXPECT_GT(gradeLefts[1], gradeLefts[0]);
}

// A staff or fan row's text lines and the sections' titles show whole in every language: Tibetan's
// taller letters take their height, below the name and within the row.
TEST_F(FansRowsTest, TheStaffAndFansRowsShowWholeInEveryLanguage)
{
    // One record serves both kinds of row: it carries an authority, two times and a distance, and
    // the manager flag passed to configure decides how it is shown.
    const PindaoFanRecord record = PindaoFanRecord::modelWithDict({{"uid", "7"}, {"name", "阿青"}, {"pm", 1},
        {"jia_time", 1700000000}, {"save_time", 1700000000}, {"distance", 1200}});
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (bool manager : {true, false}) {
            SCOPED_TRACE(std::string(language) + (manager ? " manager" : " fan"));
            auto cell = PindaoFansCell::make();
            cell->configure({record, manager});
            cell->layoutIfNeeded();
            for (const auto& line : {cell->infoLabel(), cell->tipsLabel()}) {
                // A hidden line draws nothing, so its text and frame are not measured.
                if (line->isHidden())
                    continue;
                const auto drawn = line->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
                // The line must lie between the bottom of the name and the bottom of the row,
                // where a script with tall letters could otherwise overlap or spill out.
                EXPECT_GE(line->frame().minY(), cell->nameLabel()->frame().maxY());
                EXPECT_LE(line->frame().maxY(), PindaoFansCell::kHeight);
            }
        }
        for (const char* title : {"管理员", "粉丝"}) {
            SCOPED_TRACE(std::string(language) + " " + title);
            auto header = PindaoFansSectionCell::make();
            // The titles are keyed by their Chinese text and translated here, after the language
            // switch, so each language is measured with its own wording.
            header->titleLabel()->setText(localized(title));
            header->layoutIfNeeded();
            const auto drawn = header->titleLabel()->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            // The title may be as long as the language needs but has to end before the button on
            // its right.
            EXPECT_LE(header->titleLabel()->frame().maxX(), header->moreBtn()->frame().minX());
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace
