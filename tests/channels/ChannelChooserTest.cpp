/*
 * Drives the channel chooser through its route against scripted server replies. The fixture's
 * open() queues one reply for each of the two lists, pushes the screen and waits for the answers;
 * the tests then read the rows, tap them and look at what the Composer recorded. The Composer is
 * both the root of the navigation and the chooser's delegate, so one object shows which channel
 * was handed back and whether the chooser was left. One test skips the server and hands reply
 * bodies straight to the open chooser.
 */
#include "channels/lists/SelectedPindaoTVC.h"
#include "channels/public/ChannelsScreens.h"
#include "channels/public/SelectedPindaoTVCell.h"
#include "uikit/screens/ScreenRouter.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace channel_chooser {

constexpr const char* kRecommended = "pindao/get_tj_drunmel_pd";
constexpr const char* kFollowed = "pindao/user_pindaolist2";
// Matched against the text on screen, so it holds only while the language is Chinese; SetUp sets
// that before any screen is made.
constexpr const char* kFailure = "加载失败,请检查网络";

// Everything follows from the id: channel(5) is named "频道5" with img_id 8005. A test can therefore
// tap a row by its name and know which id to expect.
base::Json channel(long id)
{
    return {{"id", id}, {"kind", "频道" + std::to_string(id)}, {"img_id", 8000 + id}};
}

// The followed list names its channels by "kind_id".
base::Json counts(long id)
{
    // The name is built as in channel(), so channel 7 reads "频道7" whichever list it came from.
    return {{"kind_id", id}, {"kind", "频道" + std::to_string(id)}, {"post_num", 3}, {"cur_post_num", 1}};
}

// An empty vector still gives a "list" that is an array, since it starts as one, so reply({})
// means success without channels and not a malformed answer.
base::Json reply(const std::vector<base::Json>& items)
{
    base::Json list = base::Json::array();
    for (const auto& item : items)
        list.push_back(item);
    return {{"ret", 1}, {"list", list}};
}

// Plays the screen that opened the chooser and records what it is handed. Setting answers to false
// makes it a delegate that declines the callback, without taking the delegate away.
class Composer : public ui::ViewController, public SelectedPindaoDelegate {
public:
    void selectedPindaoTVC(ui::ViewController& chooser, const std::shared_ptr<Pindao>& pindao) override
    {
        // A null channel is recorded as the word "null", so it shows up in the comparison of ids
        // instead of crashing the test.
        picked.push_back(pindao ? pindao->pindaoId : "null");
        chooserSeen = &chooser;
    }
    bool respondsToSelectedPindaoTVCSelectedPindao() const override { return answers; }

    std::vector<std::string> picked;
    // Kept for comparing addresses only; it does not keep the chooser alive.
    const ui::ViewController* chooserSeen = nullptr;
    bool answers = true;
};

class ChannelChooserTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The uid saved here is the one the followed request is expected to send as "uid", so it
        // has to be stored before a chooser is opened.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        channels::registerScreens();
        composer = std::make_shared<Composer>();
        // With the composer as root, finding it on top again after a tap proves that the chooser
        // was popped.
        navigation = std::make_shared<ui::NavigationController>(composer);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    // Made by its route and pushed, as a composer does, once both lists have answered.
    std::shared_ptr<SelectedPindaoTVC> open(
        standin::Reply recommended, standin::Reply followed, std::shared_ptr<Pindao> selected = nullptr)
    {
        // Both answers are queued before the screen exists, so neither request can arrive ahead of
        // its reply.
        server().enqueue(kRecommended, std::move(recommended));
        server().enqueue(kFollowed, std::move(followed));
        auto chooser = std::dynamic_pointer_cast<SelectedPindaoTVC>(
            ScreenRouter::shared().make(channels::kChannelChooserRoute, {composer, std::move(selected)}));
        // An ASSERT cannot be used here because it returns void and this method returns a pointer.
        // The failure is recorded and null goes back, which is why the callers assert on the
        // result.
        EXPECT_TRUE(chooser);
        if (!chooser)
            return nullptr;
        navigation->pushViewController(chooser, false);
        ui.settle();
        // This shows only that the followed request went out. The idle wait and the second settle
        // after it let the reply reach the table.
        EXPECT_TRUE(pumpUntil([&] { return !server().requests(kFollowed).empty(); }));
        waitUntilIdle();
        ui.settle();
        return chooser;
    }

    static std::vector<std::string> ids(const SelectedPindaoTVC& chooser)
    {
        // Read from the chooser's own channels and not from its cells, so order and duplicates are
        // checked without depending on what is drawn.
        std::vector<std::string> shown;
        for (const auto& pindao : chooser.pindaos())
            shown.push_back(pindao->pindaoId);
        return shown;
    }

    std::shared_ptr<SelectedPindaoTVCell> cellAt(SelectedPindaoTVC& chooser, long row)
    {
        // Pending interface work is finished first, so the cell reflects the latest rows. A
        // missing cell or one of another type comes back as null.
        ui.settle();
        return std::dynamic_pointer_cast<SelectedPindaoTVCell>(
            chooser.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }

    bool toastShown() const { return ui.findText(kFailure) != nullptr; }

    UIDriver ui;
    std::shared_ptr<Composer> composer;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ChannelChooserTest, RecommendedComeFirstAndAChannelIsListedOnce)
{
    // 7 is recommended and followed; the followed list names 9 twice.
    auto chooser = open(standin::Reply::json(reply({channel(5), channel(7)})),
        standin::Reply::json(reply({counts(9), counts(7), counts(9), counts(11)})));
    ASSERT_TRUE(chooser);
    // The recommended list gives 5 and 7. From 9, 7, 9, 11 the first 9 is added, 7 and the second
    // 9 are skipped, and 11 is added, which leaves four rows in order of first appearance.
    EXPECT_EQ(ids(*chooser), (std::vector<std::string>{"5", "7", "9", "11"}));
    EXPECT_EQ(chooser->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(toastShown());

    const auto recommended = server().requests(kRecommended);
    ASSERT_EQ(recommended.size(), 1u);
    EXPECT_EQ(recommended.front().param("s_tvx_kind"), base::Bundle::main().infoString("app_kind"));
    const auto followed = server().requests(kFollowed).front();
    EXPECT_EQ(followed.param("uid"), "20001");
    EXPECT_EQ(followed.param("app_kind"), base::Bundle::main().infoString("app_kind"));

    // Row 2 holds 9, which came only from the followed list, so its name also shows that a
    // "kind_id" channel is displayed properly.
    auto cell = cellAt(*chooser, 2);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->name()->text(), "频道9");
}

TEST_F(ChannelChooserTest, TheChosenChannelIsCheckedAndATapHandsTheTappedOneBack)
{
    // The selected channel is built separately from the one parsed out of the followed reply, so
    // the check mark must be found by the channel's value and not by its pointer.
    auto chooser = open(standin::Reply::json(reply({channel(5), channel(7)})),
        standin::Reply::json(reply({counts(9)})), Pindao::getPindaoByJson(channel(9)));
    ASSERT_TRUE(chooser);
    for (long row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = cellAt(*chooser, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->accessoryType(),
            row == 2 ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    }

    ASSERT_TRUE(ui.tap("频道7"));
    ui.settle();
    advance(1);
    ui.settle();
    EXPECT_EQ(composer->picked, (std::vector<std::string>{"7"}));
    EXPECT_EQ(composer->chooserSeen, chooser.get());
    EXPECT_EQ(chooser->selectedPindao()->pindaoId, "7");
    EXPECT_EQ(navigation->topViewController(), composer);
}

TEST_F(ChannelChooserTest, WithoutAnAnsweringDelegateATapOnlyMovesTheCheckMark)
{
    composer->answers = false;
    // The followed list is empty, so the rows are just 5 and 7 and the tapped channel sits in row
    // 1. No channel is selected beforehand.
    auto chooser
        = open(standin::Reply::json(reply({channel(5), channel(7)})), standin::Reply::json(reply({})));
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(ui.tap("频道7"));
    advance(1);
    ui.settle();
    EXPECT_TRUE(composer->picked.empty());
    EXPECT_EQ(navigation->topViewController(), chooser);
    EXPECT_EQ(cellAt(*chooser, 1)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cellAt(*chooser, 0)->accessoryType(), ui::TableViewCellAccessoryType::None);
}

// A failed recommended list still asks for the followed channels; only a failure that is not
// "not_have" 1 says so.
TEST_F(ChannelChooserTest, FailuresStillListTheFollowedChannelsAndToastUnlessNothingIsThere)
{
    struct Case {
        const char* name;
        standin::Reply recommended;
        standin::Reply followed;
        std::vector<std::string> rows;
        bool toast;
    };
    // The first three cases fail the recommended list, the last two the followed one; the other
    // list's channel must show each time. The fourth sends "ret" and "not_have" as text, which
    // must count like the numbers in the first.
    const Case cases[] = {
        {"recommended: nothing there", standin::Reply::json({{"ret", 0}, {"not_have", 1}}),
            standin::Reply::json(reply({counts(9)})), {"9"}, false},
        {"recommended: refused", standin::Reply::json({{"ret", 0}, {"msg", "忙"}}),
            standin::Reply::json(reply({counts(9)})), {"9"}, true},
        {"recommended: connection dropped", standin::Reply::dropped(),
            standin::Reply::json(reply({counts(9)})), {"9"}, true},
        {"followed: nothing there", standin::Reply::json(reply({channel(5)})),
            standin::Reply::json({{"ret", "0"}, {"not_have", "1"}}), {"5"}, false},
        {"followed: session error", standin::Reply::json(reply({channel(5)})),
            standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), {"5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // open() waits for any followed request, so one left from the previous case would satisfy
        // it at once.
        server().clearRequests();
        auto chooser = open(c.recommended, c.followed);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(ids(*chooser), c.rows);
        EXPECT_EQ(toastShown(), c.toast);
        // Going back to the root gives each case the same starting stack, and the advance lets a
        // toast disappear before the next case checks for one.
        navigation->popToRootViewController(false);
        advance(2);
        ui.settle();
    }
}

// Replies of any shape: the rows already listed stay, non-objects never become rows.
TEST_F(ChannelChooserTest, HostileRepliesKeepTheRows)
{
    auto chooser = open(standin::Reply::json(reply({channel(5)})), standin::Reply::json(reply({counts(7)})));
    ASSERT_TRUE(chooser);
    // All bodies go to the same chooser in turn, so the rows carry over. Those that must be
    // refused mostly carry channel 8, which would show up if one were accepted; only the last adds
    // it, while its 5 is already listed.
    const std::vector<std::pair<base::Json, std::vector<std::string>>> replies = {
        {nullptr, {"5", "7"}},
        {base::Json::array({channel(8)}), {"5", "7"}},
        {{{"list", base::Json::array({channel(8)})}}, {"5", "7"}},
        {{{"ret", 1}, {"list", "none"}}, {"5", "7"}},
        {{{"ret", 1}}, {"5", "7"}},
        {{{"ret", "x"}, {"list", base::Json::array({channel(8)})}}, {"5", "7"}},
        {{{"ret", 1},
             {"list", base::Json::array({1, "x", nullptr, base::Json::array(), counts(5), counts(8)})}},
            {"5", "7", "8"}},
    };
    for (const auto& [body, rows] : replies) {
        SCOPED_TRACE(body.dump());
        // The body goes straight to the handler as a followed reply, so no request or queued
        // answer is involved.
        chooser->handleReplyForTesting(body, SelectedPindaoTVC::List::Followed);
        ui.settle();
        EXPECT_EQ(ids(*chooser), rows);
        EXPECT_EQ(chooser->tableView()->numberOfRowsInSection(0), static_cast<long>(rows.size()));
    }
    // Once the failure toasts have gone, the rows take taps again.
    advance(2);
    ui.settle();
    // Channel 8 was added by the last reply, so tapping it shows that late rows can be chosen like
    // the first ones.
    EXPECT_TRUE(ui.tap("频道8"));
    advance(1);
    ui.settle();
    EXPECT_EQ(composer->picked, (std::vector<std::string>{"8"}));
}

} // namespace channel_chooser
