/*
 * Checks the page that edits a channel: the height of its form, its title and contents, how the
 * route builds it, and how an entry on the channel's home opens it after asking the server for the
 * record. SetUp places a navigation controller in a visible window; tests then push a page
 * themselves through show, or let the page's own request push it through openFromHome. The channel
 * word in the settings is shared state that decides which titles count as edit or description
 * titles, so tests that need another word change it before they ask for a mode.
 */
#include "channels/home/ChannelHomeRules.h"
#include "channels/home/EditChannelTabViewController.h"
#include "models/channels/Pindao.h"

#include "channeladmin/public/ChanneladminScreens.h"
#include "channels/public/ChannelsScreens.h"
#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <memory>
#include <string>

using namespace velmora::test;

namespace {

using standin::Reply;

constexpr const char* kInfoAction = "lbbs/get_bbs_info";

class EditChannelPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The form inside the page is itself a routed screen, so these registrations come before a
        // page is shown.
        channeladmin::registerScreens();
        // The mode is worked out from titles that contain this word, so it is fixed here and not
        // left to a default.
        editSetting([&](KRAppSetting& s) { s.pindaoName = "频道"; });
        root = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // The kind goes into statusValue as a set of bits: 136 is 128 + 8.
    static std::shared_ptr<Pindao> channelOfKind(long kind)
    {
        auto pindao = std::make_shared<Pindao>();
        pindao->pindaoId = "7";
        pindao->name = "摄影";
        pindao->desc = "拍下身边的风景";
        pindao->statusValue = kind;
        return pindao;
    }

    // Pushes the page in mode 2 without a request. The title is set before the push, so the page
    // already has it when it appears; with an empty one setTitle is not called and the page
    // supplies its own.
    std::shared_ptr<EditChannelTabViewController> show(
        std::shared_ptr<Pindao> pindao, const std::string& title = "")
    {
        auto page = std::make_shared<EditChannelTabViewController>(
            channels::EditChannelParams{std::move(pindao), 2});
        if (!title.empty())
            page->setTitle(title);
        nav->pushViewController(page, false);
        ui.settle();
        return page;
    }

    // Opens the page from a home with `title` against `reply`; the page pushed, or null.
    std::shared_ptr<EditChannelTabViewController> openFromHome(const std::string& title, Reply reply)
    {
        // Earlier cases leave their requests on the server, so the wait below looks for one more
        // than before. Waiting for any request would end at once from the second case on.
        const size_t before = server().requests(kInfoAction).size();
        // The reply has to be queued before the call that uses it up.
        server().enqueue(kInfoAction, std::move(reply));
        EditChannelTabViewController::requestPindaoInfo(*root, "7", title);
        EXPECT_TRUE(pumpUntil([&] { return server().requests(kInfoAction).size() > before; }));
        // The request reaching the server does not mean the page is open: the reply must still be
        // handled and the push finish before the top controller is read.
        waitUntilIdle();
        advance(0.5);
        ui.settle();
        // Null when something else is on top, for instance the root because nothing was pushed.
        return std::dynamic_pointer_cast<EditChannelTabViewController>(nav->topViewController());
    }

    // Shares its name with the ui namespace. A name before :: is looked up among namespaces and
    // types, so ui::Window still works in this class.
    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// The form is 720 high only for a certification channel and only for exactly that kind; anything else,
// a channel with further bits or none at all, takes the screen height less the bar.
TEST_F(EditChannelPageTest, TheFormHeightFollowsTheCertificationKind)
{
    struct Case {
        const char* name;
        std::shared_ptr<Pindao> pindao;
        double screenHeight;
        double height;
    };
    // The bar takes 64: 667 - 64 = 603 and 568 - 64 = 504. With 128 alone the height stays 720
    // even on a 480 screen, where the subtraction would give 416; 136 contains 128 but is not
    // equal to it, so it gets 603.
    const Case cases[] = {
        {"certification", channelOfKind(128), 667, 720},
        {"certification, small screen", channelOfKind(128), 480, 720},
        {"certification and public", channelOfKind(136), 667, 603},
        {"plain", channelOfKind(0), 568, 504},
        {"no channel", nullptr, 667, 603},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(
            EditChannelTabViewController::formHeight(c.pindao.get(), static_cast<float>(c.screenHeight)),
            c.height);
        // The page takes its height from the screen, so the size is set before the page is made.
        ui::Screen::main().setSize({375, c.screenHeight});
        auto page = show(c.pindao);
        ASSERT_TRUE(page->form());
        EXPECT_DOUBLE_EQ(page->form()->view()->frame().height(), c.height);
        // The form scrolls as the table's header, not as a row.
        EXPECT_EQ(page->tableView()->tableHeaderView(), page->form()->view());
        // Returns to the root so that each case pushes onto the same stack.
        nav->popViewController(false);
        ui.settle();
    }
}

TEST_F(EditChannelPageTest, ThePageHoldsTheFormWithTheChannel)
{
    auto page = show(channelOfKind(8));
    EXPECT_EQ(page->title(), "编辑频道");
    EXPECT_EQ(page->view()->backgroundColor(), ui::Color::rgb(239, 239, 239));
    auto table = page->tableView();
    EXPECT_FALSE(table->showsVerticalScrollIndicator);
    ASSERT_TRUE(table->tableFooterView());
    EXPECT_EQ(table->tableFooterView()->frame().height(), 0);
    // With the form in the header and a footer of no height, the table has no rows of its own to
    // show.
    EXPECT_EQ(table->numberOfSections(), 0);

    auto form = page->form();
    ASSERT_TRUE(form);
    EXPECT_TRUE(ScreenRouter::isScreen(form, routes::kEditChannelForm));
    EXPECT_EQ(form->parentViewController(), page);
    EXPECT_TRUE(ui.findText("摄影"));
    EXPECT_TRUE(ui.findText("拍下身边的风景"));

    // A page given a title and no channel keeps the title and shows an empty form.
    auto tab = show(nullptr, "我的频道");
    EXPECT_EQ(tab->title(), "我的频道");
    ASSERT_TRUE(tab->form());
    auto name = ui.findClass<ui::TextField>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "");
}

// By name the page takes the channel's record and the mode, so a link or a tour opens any channel's
// edit page; without a record it edits an empty channel.
TEST_F(EditChannelPageTest, TheRouteTakesTheRecordAndTheMode)
{
    // SetUp registers the channeladmin screens; the edit page's own route comes from this call,
    // which must precede make.
    channels::registerScreens();
    // The numeric id 107 is expected back as text, and k_status lands in statusValue.
    auto page = std::dynamic_pointer_cast<EditChannelTabViewController>(
        ScreenRouter::shared().make(routes::kEditChannel,
            {{"pindao", {{"id", 107}, {"kind", "领队认证"}, {"k_status", 128}, {"label_name", "领队"}}},
                {"mode", 1}}));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->pindao());
    EXPECT_EQ(page->pindao()->pindaoId, "107");
    EXPECT_EQ(page->pindao()->statusValue, 128);
    EXPECT_EQ(page->pindao()->label_name, "领队");
    EXPECT_EQ(page->pindaoMode(), 1);

    // One case has no parameters, the other a text where the record belongs and a mode that is no
    // number. The text "107" is not taken for an id: both give a channel object with an empty id,
    // not a null one.
    for (const base::Json& parameters :
        {base::Json::object(), base::Json{{"pindao", "107"}, {"mode", "x"}}}) {
        auto bare = std::dynamic_pointer_cast<EditChannelTabViewController>(
            ScreenRouter::shared().make(routes::kEditChannel, parameters));
        ASSERT_TRUE(bare);
        ASSERT_TRUE(bare->pindao());
        EXPECT_EQ(bare->pindao()->pindaoId, "");
    }
}

TEST_F(EditChannelPageTest, DraggingThePageClosesTheKeyboard)
{
    auto page = show(channelOfKind(8));
    auto field = ui.findClass<ui::TextField>();
    ASSERT_TRUE(field);
    // The field must hold the focus first, or the last check would pass without the drag doing
    // anything.
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(field->isFirstResponder());
    // Above the keyboard.
    const auto frame = ui.frameOf(*page->tableView());
    // The finger moves 200 points up, from 250 to 50 below the table's top.
    ui.swipe({frame.midX(), frame.y() + 250}, {frame.midX(), frame.y() + 50});
    ui.settle();
    EXPECT_FALSE(field->isFirstResponder());
}

// Every answer opens the page, on the home's channel id whatever the reply says; a refusal or a lost
// request says why first. The entry's title sets the mode.
TEST_F(EditChannelPageTest, TheEditEntryOpensThePageInEveryCase)
{
    struct Case {
        const char* name;
        std::string title;
        Reply reply;
        long mode;
        std::string toast; // "" for none
        std::string channelName;
    };
    // The id differs from the "7" the page is opened for, so a page that took its id from the
    // reply would fail. The kind 128 makes the 720 form height a sign that the status arrived too.
    const base::Json record{
        {"ret", 1}, {"id", "999"}, {"kind", "摄影"}, {"desc", "拍下身边的风景"}, {"k_status", 128}};
    // The title alone picks the mode: 2 for editing, 1 for the description, 0 for other titles. A
    // failed request keeps the mode but leaves the channel's name empty.
    const Case cases[] = {
        {"header's edit button", "编辑频道", Reply::json(record), 2, "", "摄影"},
        {"description entry", "频道简介", Reply::json(record), 1, "", "摄影"},
        {"other entry", "最近访客", Reply::json(record), 0, "", "摄影"},
        {"refused", "编辑频道", Reply::json({{"ret", 0}, {"msg", "没有权限"}}), 2, "失败：没有权限", ""},
        {"lost", "编辑频道", Reply::dropped(), 2, "失败：", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is passed by value, so the const case keeps its own copy while openFromHome
        // moves from the parameter.
        auto page = openFromHome(c.title, c.reply);
        ASSERT_TRUE(page);
        // The newest request belongs to this case; those of earlier cases come before it.
        EXPECT_EQ(server().requests(kInfoAction).back().param("id"), "7");
        EXPECT_EQ(page->pindaoMode(), c.mode);
        ASSERT_TRUE(page->pindao());
        EXPECT_EQ(page->pindao()->pindaoId, "7");
        EXPECT_EQ(page->pindao()->name, c.channelName);
        if (c.toast.empty()) {
            EXPECT_FALSE(ui.findText("失败：没有权限"));
        } else {
            // A lost request brings no msg, so the expected text is the prefix alone.
            EXPECT_TRUE(ui.findText(c.toast));
        }
        // The name is filled only when the record arrived, so this picks the successful cases.
        if (c.channelName == "摄影") {
            EXPECT_DOUBLE_EQ(page->form()->view()->frame().height(), 720);
        }
        // Gives the toast time and empties the stack, so the next case does not find this one's
        // page on top.
        advance(2);
        nav->popToRootViewController(false);
        ui.settle();
    }
}

// In a language where "编辑频道" is not the edit title, both still open the page for editing.
TEST_F(EditChannelPageTest, TheEditModeFollowsTheChannelWord)
{
    editSetting([&](KRAppSetting& s) { s.pindaoName = "圈子"; });
    // The fixed "编辑频道" counts as an edit title beside the one built from the current word.
    // Description titles have no such fallback: with the word "圈子", "频道简介" gives 0.
    EXPECT_EQ(EditChannelTabViewController::modeForTitle("编辑频道"), 2);
    EXPECT_EQ(EditChannelTabViewController::modeForTitle("编辑圈子"), 2);
    EXPECT_EQ(EditChannelTabViewController::modeForTitle("圈子简介"), 1);
    EXPECT_EQ(EditChannelTabViewController::modeForTitle("频道简介"), 0);
}

// The manager menu read "EditChannel" in English; its caption is joined as the language joins words,
// and the caption the menu hands back still opens the page for editing.
TEST_F(EditChannelPageTest, TheEditCaptionReadsAsThePhraseAndOpensTheEditor)
{
    struct Case {
        const char* language;
        const char* caption;
    };
    for (const Case& c : {Case{"zh-Hans", "编辑频道"}, Case{"en", "Edit Channel"}}) {
        SCOPED_TRACE(c.language);
        // The language is switched before the word is looked up, because the word stored in the
        // settings must be in the same language as the caption.
        QLLocalizable::setUserlanguage(c.language);
        const std::string word = QLLocalizable::localizedString("频道");
        editSetting([&](KRAppSetting& s) { s.pindaoName = word; });
        const base::Json items = channelhome::managerMenuItems(true, word);
        // Checked with ASSERT because items[0] is read next.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]["title"], c.caption);
        // Feeds the caption straight back in, so a change to how the menu joins its words must be
        // matched in modeForTitle: "Edit Channel" has a space, "编辑频道" has none.
        EXPECT_EQ(EditChannelTabViewController::modeForTitle(items[0]["title"].get<std::string>()), 2);
    }
    // The language is set through a static call and outlives this test's objects, so it is put
    // back.
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace
