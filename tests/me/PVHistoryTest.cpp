/*
 * Checks the browsing history, first as a stored list and then as the page that shows it.
 * PVHistory makes entries, puts the newest first, merges repeats and keeps the list in one archive
 * file, which the page reads when it appears. Tests fill the list through addPVLog before opening
 * the page, or call viewWillAppear afterwards to make it read again. Clearing from the page goes
 * through a question and then removes the file.
 */
#include "me/content/PVHistoryViewController.h"
#include "me/public/PVHistory.h"
#include "posts/public/PVHistoryViewCell.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace pv_history_test {

// The archive's file name is the same text as the key its root is stored under.
std::string storePath()
{
    return base::documentsFolder() + "/PVHISTORY_BACK_KEY";
}

using PVHistoryTest = VelmoraTest;

TEST_F(PVHistoryTest, APostReadTwiceKeepsOneEntryFirstWithTheLaterTime)
{
    PVHistory::addPVLog(PVHistory::getPostLog(7, "七"));
    PVHistory::addPVLog(PVHistory::getPindaoLog(7, "频道七"));
    advance(120);
    PVHistory::addPVLog(PVHistory::getPostLog(8, "八"));
    // At this point the order is post 8, channel 7, post 7, so index 2 is the first reading of
    // post 7. Its time is the base for the check below: 120 seconds had passed by the second post
    // and 60 more by the repeat, hence before + 180.
    const long long before = base::longLongValue(PVHistory::getPVHistors()[2], "time");
    advance(60);
    EXPECT_TRUE(PVHistory::addPVLog(PVHistory::getPostLog(7, "七")));

    const base::Json list = PVHistory::getPVHistors();
    ASSERT_EQ(list.size(), 3U) << "a post and a channel of one id are two entries";
    EXPECT_EQ(base::longLongValue(list[0], "id"), 7);
    EXPECT_EQ(base::stringValue(list[0], "kind"), "话题");
    EXPECT_EQ(base::longLongValue(list[0], "time"), before + 180);
    EXPECT_EQ(base::stringValue(list[1], "title"), "八");
    EXPECT_EQ(base::stringValue(list[2], "kind"), "频道");
    // The file is the keyed archive under its own key.
    auto stored = base::KeyedArchive::unarchiveObjectWithFile(storePath(), "PVHISTORY_BACK_KEY");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, list);
}

TEST_F(PVHistoryTest, IdsCompareAsSixtyFourBitIntegersWhateverTheirForm)
{
    struct Case {
        base::Json stored;
        base::Json asked;
        bool same;
    };
    // An id matches as text or as a number. 5 and 5 + 2^32 share their low 32 bits and must still
    // differ, which fails if ids are cut to 32 bits. A list is no id, and does not pass for 0.
    const Case cases[] = {
        {"123", 123, true},
        {123, "123", true},
        {5, 5LL + (1LL << 32), false},
        {(1LL << 40) + 1, (1LL << 40) + 1, true},
        {5, 6, false},
        {base::Json::array(), 0, false},
    };
    for (const auto& c : cases) {
        // Each case needs an empty history, since the size at the end counts its entries.
        PVHistory::deleteAllPVHistories();
        base::Json entry = {{"id", c.stored}, {"title", "t"}, {"kind", "话题"}, {"time", 1}};
        ASSERT_TRUE(PVHistory::addPVLog(entry));
        base::Json asked = {{"id", c.asked}, {"title", ""}, {"kind", "话题"}, {"time", 2}};
        EXPECT_EQ(PVHistory::hasPVLog(asked), c.same) << c.stored.dump() << " vs " << c.asked.dump();
        // Adding shows the same rule from the other side: a match replaces the stored entry and
        // leaves 1, a mismatch leaves 2.
        PVHistory::addPVLog(asked);
        EXPECT_EQ(PVHistory::getPVHistors().size(), c.same ? 1U : 2U) << c.stored.dump();
    }
    // A null entry is refused with false, both when adding and when asking.
    EXPECT_FALSE(PVHistory::addPVLog(base::Json()));
    EXPECT_FALSE(PVHistory::hasPVLog(base::Json()));
}

// Three states read as an empty list: no file, bytes that are no archive, and a valid archive
// whose root is an object. The add that follows must replace the unusable file instead of failing
// on it.
TEST_F(PVHistoryTest, ADamagedOrMissingFileReadsEmptyAndTheNextAddStartsAgain)
{
    EXPECT_TRUE(PVHistory::getPVHistors().empty());
    ASSERT_TRUE(base::writeFileAtomically(storePath(), "not an archive"));
    EXPECT_TRUE(PVHistory::getPVHistors().empty());
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject({{"a", 1}}, storePath(), "PVHISTORY_BACK_KEY"));
    EXPECT_TRUE(PVHistory::getPVHistors().empty()) << "a root that is no list";
    EXPECT_TRUE(PVHistory::addPVLog(PVHistory::getPostLog(1, "一")));
    EXPECT_EQ(PVHistory::getPVHistors().size(), 1U);
}

class PVHistoryPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The stubs keep just the id each screen was asked for, read as text, so a numeric 107 is
        // compared as "107".
        ScreenRouter::shared().registerRoute(routes::kPost, [this](const base::Json& parameters) {
            posts.push_back(base::stringValue(parameters, "post_id"));
            return std::make_shared<ui::ViewController>();
        });
        ScreenRouter::shared().registerRoute(routes::kChannelLoader, [this](const base::Json& parameters) {
            loaders.push_back(base::stringValue(parameters, "kind_id"));
            return std::make_shared<ui::ViewController>();
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void open()
    {
        page = std::make_shared<PVHistoryViewController>();
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        ui.settle();
    }

    std::vector<std::string> posts;
    std::vector<std::string> loaders;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PVHistoryViewController> page;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

TEST_F(PVHistoryPageTest, RowsOpenTheirPostOrAnUncachedChannelThroughTheLoader)
{
    // Entries go in oldest first and are shown in reverse: row 0 is the unknown kind, row 1 the
    // post, row 2 the channel.
    PVHistory::addPVLog(PVHistory::getPindaoLog(107, "山间徒步"));
    PVHistory::addPVLog({{"id", "9001"}, {"title", "西山环线"}, {"kind", "话题"}, {"time", 1}});
    PVHistory::addPVLog({{"id", 3}, {"title", "别的"}, {"kind", "其他"}, {"time", 1}});
    open();
    auto& table = *page->tableView();
    auto cell = std::dynamic_pointer_cast<PVHistoryViewCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tipsLabel()->text(), "西山环线");
    EXPECT_FALSE(cell->timeLabel()->text().empty());
    // All three rows are tapped, but only two screens open: the row of unknown kind does nothing.
    for (long row : {0, 1, 2})
        page->didSelectRowAtIndexPath(table, {0, row});
    ui.settle();
    EXPECT_EQ(posts, (std::vector<std::string>{"9001"}));
    EXPECT_EQ(loaders, (std::vector<std::string>{"107"}));
}

// A row shown again for an entry stored without a time shows no time, not the last entry's.
TEST_F(PVHistoryPageTest, AReusedRowShowsNoTimeForAnEntryWithout)
{
    PVHistoryViewCell row;
    row.configure({{"title", "山间徒步"}, {"time", 1700000000}});
    EXPECT_FALSE(row.timeLabel()->text().empty());
    row.configure({{"title", "骑行"}});
    EXPECT_EQ(row.tipsLabel()->text(), "骑行");
    EXPECT_EQ(row.timeLabel()->text(), "");
}

// Cancelling must leave the file in place, while confirming deletes it and empties the table at
// once. The entry added afterwards reaches the page only because viewWillAppear reads the history
// again.
TEST_F(PVHistoryPageTest, ClearingAsksThenEmptiesTheFileAndAReturnShowsTheNewestFirst)
{
    PVHistory::addPVLog(PVHistory::getPostLog(1, "一"));
    open();
    ASSERT_EQ(page->numberOfRowsInSection(*page->tableView(), 0), 1);
    ASSERT_TRUE(page->navigationItem().rightBarButtonItem());

    page->removeHistory();
    ui.settle();
    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_TRUE(base::fileExists(storePath()));

    page->removeHistory();
    ui.settle();
    ASSERT_TRUE(ui.findText("清除浏览历史吗？"));
    ASSERT_TRUE(ui.tap("清除"));
    ui.settle();
    // Clearing removes the file itself rather than storing an empty list.
    EXPECT_FALSE(base::fileExists(storePath()));
    EXPECT_EQ(page->numberOfRowsInSection(*page->tableView(), 0), 0);

    PVHistory::addPVLog(PVHistory::getPostLog(2, "二"));
    page->viewWillAppear(false);
    EXPECT_EQ(page->numberOfRowsInSection(*page->tableView(), 0), 1);
}

// An empty history says so, where rows would be: opened with none, and once cleared; a return with an
// entry read meanwhile shows the entry alone.
TEST_F(PVHistoryPageTest, AnEmptyHistorySaysItIsEmpty)
{
    QLLocalizable::initUserLanguageToChinese();
    const std::string empty = "空空如也～";
    open();
    EXPECT_TRUE(ui.findText(empty));

    PVHistory::addPVLog(PVHistory::getPostLog(1, "一"));
    // Calls the method directly, as a return from another screen would; the notice must go away
    // once there is a row.
    page->viewWillAppear(false);
    ui.settle();
    EXPECT_FALSE(ui.findText(empty));
    EXPECT_TRUE(ui.findText("一"));

    page->removeHistory();
    ui.settle();
    ASSERT_TRUE(ui.tap("清除"));
    ui.settle();
    EXPECT_TRUE(ui.findText(empty));
}

} // namespace pv_history_test
