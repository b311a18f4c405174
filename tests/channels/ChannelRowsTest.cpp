#include "channels/lists/KRPindaoListCell.h"
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"
#include "uikit/controls/KRFocusTableCell.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>

using namespace velmora::test;

namespace channel_rows {

constexpr const char* kUpload = "pindao/save_user_pindaolist";
// Must differ from kGrey: an unfollowed button wears the theme colour and a followed one the grey,
// so the colour checks tell the two states apart.
const ui::Color kTheme = ui::Color::rgb(30, 144, 255);
const ui::Color kGrey = ui::Color::rgb(114, 113, 113);

// Goes through the JSON parser, so a test can leave a key out or give the id as a number or as
// text.
std::shared_ptr<Pindao> channel(const base::Json& record)
{
    return Pindao::getPindaoByJson(record);
}

class ChannelRowsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        editSetting([&](KRAppSetting& s) { s.themeColor = kTheme; });
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        // Login becomes a blank screen that counts its openings, which shows that a visitor was
        // sent there without running the real screen.
        ScreenRouter::shared().registerRoute(routes::kLogin, [this](const base::Json&) {
            ++logins;
            return std::make_shared<ui::ViewController>();
        });
        // The cacher is used through static functions, so its state outlives a test. The reset
        // makes it forget what it holds and read the stored record again.
        PindaoCacher::resetForTesting();
    }

    // The uid stored here also picks the file of the followed record, so a test that archives a
    // record by hand must use 20001 too. A failed ASSERT leaves this helper but not the test that
    // called it.
    static void logIn()
    {
        auto& db = SQLDataBase::defaultManager();
        ASSERT_TRUE(db.updateValue("20001", "phone_uid"));
        ASSERT_TRUE(db.updateValue("13800000001", "phone"));
        ASSERT_TRUE(db.updateValue("sample-session", "session_id"));
    }

    // The row comes from `table`, as in a real list, so it may be a reused one; setPd has to bring
    // it fully up to date.
    std::shared_ptr<KRPindaoListCell> row(const std::shared_ptr<Pindao>& pd)
    {
        auto cell = KRPindaoListCell::cellWithTableView(*table);
        cell->setPd(pd);
        return cell;
    }

    // Looks the channel up in the cacher's list and compares ids as text, so "12" finds an entry
    // whose id is the number 12. Gives null when there is no list or no such entry. The pointer
    // leads into a static copy that the next call replaces, so read it before calling again.
    static const base::Json* item(const std::string& id)
    {
        static base::Json list;
        list = PindaoCacher::getPindaoList().value_or(base::Json::array());
        for (const auto& entry : list)
            if (base::stringValue(entry, "id") == id)
                return &entry;
        return nullptr;
    }

    // Uploads the stand-in received once the record's delay has passed.
    size_t uploadsAfterTheDelay()
    {
        // The result is the total since the test began, not the uploads of this one wait. A second
        // call that still gives 1 therefore proves that nothing more was sent.
        advance(PindaoCacher::kUploadDelay + 1);
        waitUntilIdle();
        return server().requests(kUpload).size();
    }

    UIDriver ui;
    std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>();
    std::shared_ptr<ui::Window> window;
    int logins = 0;
};

TEST_F(ChannelRowsTest, TheButtonShowsTheRecordWithItsCaptionAndColours)
{
    logIn();
    // Written straight to the user's file, with the id as a number, while the row below carries it
    // as text: the two must still match. The cacher sees the file after the reset that follows.
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject(
        base::parseJson(R"({"ret":"1","list":[{"id":12,"kind":"drunmel_pd","title":"摄影"}]})").value(),
        PindaoFocusSQL::pathForUidForTesting("20001"), "PindaoFocus"));
    PindaoCacher::resetForTesting();

    struct Case {
        const char* id;
        bool followed;
    };
    // Channel 12 is in the stored record and 13 is not, so the same code runs through both looks
    // of the button.
    for (const Case& c : {Case{"12", true}, Case{"13", false}}) {
        SCOPED_TRACE(c.id);
        auto cell = row(channel({{"id", c.id}, {"kind", "摄影"}, {"desc", ""}}));
        const auto& button = *cell->attentionBtn();
        EXPECT_EQ(button.isSelected(), c.followed);
        EXPECT_EQ(button.currentTitle(), QLLocalizable::localizedString(c.followed ? "已关注" : "关注"));
        EXPECT_EQ(button.currentTitleColor(), c.followed ? kGrey : kTheme);
        EXPECT_EQ(button.borderColor(), c.followed ? kGrey : kTheme);
        EXPECT_EQ(cell->pindaoNameLabel()->text(), "摄影");
        EXPECT_EQ(cell->descLabel()->text(), "");
        // The short Chinese captions fit the basic width of 38 points; the right edge stays 15
        // points from the row's edge.
        EXPECT_EQ(button.frame().width(), 38);
        EXPECT_EQ(button.frame().maxX(), cell->view()->frame().width() - 15);
    }
}

// "Following" is wider than the 38 points the button was drawn for: the button widens and the
// name gives it the room, in both states and every language.
TEST_F(ChannelRowsTest, TheFollowButtonHoldsEitherCaptionWholeInEveryLanguage)
{
    // Adds a language with captions longer than the English ones, so the button's width has to
    // follow the text and not a list of known words.
    LongWordsLanguage longWords(home() + "/long-words", {{"关注", "Follow"}, {"已关注", "Followed by you"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        // Rows of another language are not reused.
        table = std::make_shared<ui::TableView>();
        for (bool followed : {false, true}) {
            SCOPED_TRACE(std::string(language) + (followed ? " followed" : ""));
            auto cell = row(channel(
                {{"id", "12"}, {"kind", "一个名字很长很长很长很长很长很长的频道"}, {"desc", "拍照"}}));
            // Set by hand and not by a tap: the layout is what counts here, and this way no login
            // or record is needed.
            cell->attentionBtn()->setSelected(followed);
            cell->setFrame({0, 0, 375, KRPindaoListCell::kHeight});
            window->addSubview(cell);
            ui.settle();
            const auto caption = cell->attentionBtn()->titleLabel()->drawnText();
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->text, QLLocalizable::localizedString(followed ? "已关注" : "关注"));
            // Keeps the layout findings that mention the button's caption. Findings about other
            // texts, such as the very long name, do not count here.
            std::vector<std::string> findings;
            for (const auto& finding : ui.checkLayout())
                if (finding.describe().find(caption->text) != std::string::npos)
                    findings.push_back(finding.describe());
            EXPECT_EQ(findings, std::vector<std::string>{});
            EXPECT_LE(cell->pindaoNameLabel()->frame().maxX(), cell->attentionBtn()->frame().minX());
            EXPECT_LE(cell->descLabel()->frame().maxX(), cell->attentionBtn()->frame().minX());
            // The button grows to the left: its right edge stays 15 points from the row's edge
            // while the name and the description give way.
            EXPECT_EQ(cell->attentionBtn()->frame().maxX(), cell->view()->frame().width() - 15);
            // Without this the next round's layout check would also look at this row.
            cell->removeFromSuperview();
        }
    }
    // The chosen language outlasts the test, so it is put back before `longWords` goes away at the
    // end of the scope.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(ChannelRowsTest, FollowAndUnfollowWriteTheRecordAndScheduleOneUpload)
{
    logIn();
    server().enqueue(kUpload, standin::Reply::json({{"ret", 1}}));
    // The id has leading zeros and the image id is text. The record must hold the numbers 12 and
    // 77, which is why the lookup below asks for "12" and not "0012".
    auto cell = row(channel({{"id", "0012"}, {"kind", "摄影"}, {"img_id", "77"}, {"desc", "拍照"}}));
    ASSERT_FALSE(cell->attentionBtn()->isSelected());

    cell->focus(*cell->attentionBtn());
    EXPECT_TRUE(cell->attentionBtn()->isSelected());
    EXPECT_EQ(cell->attentionBtn()->borderColor(), kGrey);
    const base::Json* followed = item("12");
    ASSERT_TRUE(followed);
    EXPECT_TRUE((*followed)["id"].is_number_integer()) << followed->dump();
    EXPECT_EQ((*followed)["id"], 12);
    EXPECT_EQ(base::stringValue(*followed, "kind"), "drunmel_pd");
    EXPECT_EQ(base::stringValue(*followed, "title"), "摄影");
    EXPECT_EQ(base::longLongValue(*followed, "img_id"), 77);
    EXPECT_EQ(base::stringValue(*followed, "desc"), "拍照");
    EXPECT_EQ(base::stringValue(*followed, "newImageID"), "77");
    EXPECT_EQ(base::intValue(*followed, "top_pindao"), 0);
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());
    // Filling the row again with its own channel makes it read the follow state afresh. It stays
    // selected because the record now holds the channel.
    cell->setPd(cell->pd());
    EXPECT_TRUE(cell->attentionBtn()->isSelected());

    // Unfollowing before the upload adds no second one.
    cell->focus(*cell->attentionBtn());
    EXPECT_FALSE(cell->attentionBtn()->isSelected());
    EXPECT_EQ(cell->attentionBtn()->borderColor(), kTheme);
    EXPECT_EQ(item("12"), nullptr);
    EXPECT_EQ(uploadsAfterTheDelay(), 1u);
    // A second wait still finds one upload in all: the two taps shared it and left none behind.
    EXPECT_EQ(uploadsAfterTheDelay(), 1u);
}

TEST_F(ChannelRowsTest, ARefusedChangeSchedulesNothingButKeepsTheTappedState)
{
    logIn();
    // The row shows followed, but the record no longer holds the channel.
    auto cell = row(channel({{"id", 12}, {"kind", "摄影"}}));
    // Nothing was stored for this user, so the tap is an unfollow of a channel the record lacks.
    // The cacher has nothing to remove, yet the button still flips to unselected.
    cell->attentionBtn()->setSelected(true);
    cell->focus(*cell->attentionBtn());
    EXPECT_FALSE(cell->attentionBtn()->isSelected());
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());

    // A channel without an id cannot be followed.
    auto nameless = row(channel({{"kind", "无号"}}));
    // A missing id turns into the text "(null)" and not an empty string. The rest of the test
    // rests on that, hence the ASSERT.
    ASSERT_EQ(nameless->pd()->pindaoId, "(null)");
    nameless->focus(*nameless->attentionBtn());
    EXPECT_FALSE(nameless->attentionBtn()->isSelected());
    EXPECT_EQ(PindaoCacher::getPindaoList().value_or(base::Json::array()).size(), 0u);
    EXPECT_EQ(uploadsAfterTheDelay(), 0u);
}

TEST_F(ChannelRowsTest, AVisitorIsSentToLoginAndTheButtonStays)
{
    auto cell = row(channel({{"id", 12}, {"kind", "摄影"}}));
    cell->focus(*cell->attentionBtn());
    ui.settle();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(cell->attentionBtn()->isSelected());
    EXPECT_EQ(item("12"), nullptr);

    // Logged in and refilled, the row shows the record.
    logIn();
    // The record is changed behind the row's back, so the button can turn selected below only if
    // setPd looks the channel up again.
    ASSERT_TRUE(PindaoCacher::focusPindao(base::Json("摄影"), std::string(PindaoCacher::kPindaoFocusKind),
        base::Json(12), base::Json(0), std::string(), PindaoCacher::LongItem{}));
    cell->setPd(cell->pd());
    EXPECT_TRUE(cell->attentionBtn()->isSelected());
}

TEST_F(ChannelRowsTest, TheFocusRowShowsItsOwnersFollowState)
{
    // The focus row takes its captions from the settings, so they are set before the row is made.
    editSetting([&](KRAppSetting& s) { s.unfocusName = "关注"; });
    editSetting([&](KRAppSetting& s) { s.focusName = "已关注"; });
    auto cell = NearHotPindaoTableCell::make();
    cell->setFrame({0, 0, 375, KRFocusTableCell::cellHeight()});
    cell->layoutSubviews();
    auto& button = *cell->concernBtn();

    // The unselected caption starts with a space that parts it from the image beside it. The
    // selected one has neither and shows a background image instead.
    EXPECT_EQ(button.currentTitle(), " 关注");
    EXPECT_FALSE(button.currentImage().isNull());
    button.setSelected(true);
    EXPECT_EQ(button.currentTitle(), "已关注");
    EXPECT_TRUE(button.currentImage().isNull());
    EXPECT_FALSE(button.currentBackgroundImage().isNull());
    button.setSelected(false);
    EXPECT_FALSE(button.currentImage().isNull());

    // The height of 95 is 87 points of content and the 8-point dividing strip that starts at y 87.
    EXPECT_EQ(KRFocusTableCell::cellHeight(), 95);
    EXPECT_EQ(button.frame(), (ui::Rect{375 - 8 - 64, 25, 64, 30}));
    // The address icon stands at 87 and is 10 wide; 2 points of gap put the text at 99. The plain
    // row further down has no such icon, so its text starts at 87 itself.
    EXPECT_EQ(cell->content()->frame().x(), 99);
    EXPECT_EQ(cell->content()->frame().width(), 375 - 97);
    EXPECT_EQ(cell->addrIco()->frame(), (ui::Rect{87, cell->content()->frame().y(), 10, 12}));
    EXPECT_EQ(cell->fansNum()->frame().x(), cell->fansIco()->frame().maxX() + 8);
    EXPECT_EQ(cell->topicNum()->frame().y(), cell->fansIco()->frame().y());
    EXPECT_EQ(cell->lineView()->frame(), (ui::Rect{0, 87, 375, 8}));

    auto plain = ShequPindaoTableCell::make();
    plain->setFrame({0, 0, 320, KRFocusTableCell::cellHeight()});
    plain->layoutSubviews();
    EXPECT_EQ(plain->content()->frame().x(), 87);
}

// A member count of four or more digits showed "13…" in a label forced to 26 points.
TEST_F(ChannelRowsTest, CountsShowWholeWhateverTheirLength)
{
    for (const char* count : {"7", "1328", "1.2万", "1234567"}) {
        SCOPED_TRACE(count);
        auto cell = ShequPindaoTableCell::make();
        // The texts go in before the layout, because that is where the labels get their widths.
        cell->fansNum()->setText(count);
        cell->topicNum()->setText(count);
        cell->setFrame({0, 0, 375, KRFocusTableCell::cellHeight()});
        cell->layoutSubviews();
        for (const auto& label : {cell->fansNum(), cell->topicNum()}) {
            const auto drawn = label->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut);
            // 26 points is the least width, which "7" keeps; "1234567" widens the label and pushes
            // the topic icon along, always 8 points behind it.
            EXPECT_GE(label->frame().width(), 26);
        }
        EXPECT_EQ(cell->topicIco()->frame().minX(), cell->fansNum()->frame().maxX() + 8);
    }
}

// A row shown again for another channel keeps nothing of the first: not its counts' widths (a row
// that keeps its size was not laid out again, and a longer count showed cut), nor its styled line.
TEST_F(ChannelRowsTest, AReusedRowShowsOnlyItsNewChannel)
{
    auto cell = NearHotPindaoTableCell::make();
    cell->setFrame({0, 0, 375, KRFocusTableCell::cellHeight()});
    FocusChannelRow nearby{"山间徒步", "", "7", "3", "走山路", true, gfx::AttributedString("200m  拉萨")};
    cell->configure(nearby);
    cell->layoutIfNeeded();
    // Leaves out the styled line that `nearby` had, so the row must drop the old one and show the
    // plain text.
    const FocusChannelRow large{"骑行天下", "", "1234567", "1.2万", "骑车", false};
    cell->configure(large);
    // The frame is the same as before, so this lays the row out again only if configure() asked
    // for it. Calling layoutSubviews() directly would hide a configure() that forgot to.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->titleLabel()->text(), "骑行天下");
    EXPECT_FALSE(cell->content()->attributedText());
    EXPECT_EQ(cell->content()->text(), "骑车");
    EXPECT_FALSE(cell->concernBtn()->isSelected());
    for (const auto& label : {cell->fansNum(), cell->topicNum()}) {
        const auto drawn = label->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
    }
    EXPECT_EQ(cell->topicIco()->frame().minX(), cell->fansNum()->frame().maxX() + 8);
}

} // namespace channel_rows
