#pragma once

// What the tests of the two list-style channel homes share: a member signed in, the service's
// answers for the channel record, the permission, the pinned posts and the three post lists, and
// the screen pushed and loaded.

#include "channels/home/ChannelHomeViewController.h"
#include "channels/home/PindaoThemeTitleView.h"
#include "channels/public/ChannelsScreens.h"
#include "uikit/screens/ScreenRouter.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace channel_home {

using namespace velmora::test;

inline constexpr const char* kRecord = "lbbs/bbs_info";
inline constexpr const char* kUserPm = "c/user_pm";
inline constexpr const char* kPinned = "lbbs/bbs_tag_post2";
inline constexpr const char* kNewTopics = "lbbs/new_bbs_posts2";
inline constexpr const char* kNewReplies = "lbbs/new_bbs_posts";
inline constexpr const char* kHotTopics = "lbbs/hot_bbs_posts2";
inline constexpr const char* kSetTop = "lbbs/bbs_post_set_flag";
inline constexpr const char* kClearTop = "lbbs/bbs_post_clear_flag";
inline constexpr const char* kDelete = "lbbs/del_post";

inline base::Json post(long id, int flag = 0, const std::string& title = "")
{
    return {{"post_id", id}, {"uid", 900 + id},
        {"subject", title.empty() ? "话题" + std::to_string(id) : title}, {"content", "内容"},
        {"post_flag", flag}, {"flag", flag}, {"user_name", "作者"}, {"praise_num", 1}, {"reply_num", 2},
        {"read_num", 3}, {"user_group", base::Json::array({{{"kind_id", 77}, {"title", "认证"}}})}};
}

inline base::Json page(long first, long count)
{
    base::Json list = base::Json::array();
    for (long i = first; i < first + count; ++i)
        list.push_back(post(i));
    return {{"ret", 1}, {"list", list}};
}

inline base::Json record(const std::string& name = "露营装备")
{
    return {{"ret", 1}, {"kind", name}, {"k_status", 0}, {"img_id", 5}, {"today_num", 3}, {"post_num", 40},
        {"user_num", 12}, {"fansList", base::Json::array()}};
}

inline base::Json pm(const std::string& value, base::Json kindIds = base::Json::array())
{
    return {{"ret", 1}, {"uid", "20001"}, {"pm", value}, {"kind_ids", std::move(kindIds)}};
}

class ChannelHomeTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        channels::registerScreens();
        signIn("20001");
        answer(kRecord, record());
        answer(kUserPm, pm("0"));
        answer(kPinned, page(100, 2));
        for (const char* list : {kNewTopics, kNewReplies, kHotTopics})
            answer(list, page(0, 15));
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    static void signIn(const std::string& uid)
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", uid}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Every later request of `route` gets `reply` (a scripted one first).
    void answer(const std::string& route, const base::Json& reply)
    {
        server().on(route, [reply](const standin::Request&) { return standin::Reply::json(reply); });
    }

    // Pushes the screen made under `route` and waits until its first page, pinned posts and
    // permission have been answered.
    template <typename Screen>
    std::shared_ptr<Screen> open(
        const std::string& route, const std::string& firstList, const std::string& kindId = "7")
    {
        auto screen = std::dynamic_pointer_cast<Screen>(
            ScreenRouter::shared().open(route, {{"kind_id", kindId}}, navigation).screen);
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        ui.settle();
        EXPECT_TRUE(pumpUntil([&] {
            return !server().requests(firstList).empty() && !server().requests(kPinned).empty()
                && !server().requests(kUserPm).empty();
        }));
        settle();
        return screen;
    }

    void settle()
    {
        waitUntilIdle();
        ui.settle();
    }

    // Waits for the `count`th request of `route` and for its answer to be handled.
    void waitFor(const std::string& route, size_t count)
    {
        EXPECT_TRUE(pumpUntil([&] { return server().requests(route).size() >= count; }));
        settle();
    }

    // Long-presses the row; its menu's captions (none when no menu shows).
    std::vector<std::string> pressRow(ChannelHomeViewController& screen, long section, long row)
    {
        auto table = screen.tableView();
        // The row's page may still be on its way to the table on a slow machine.
        EXPECT_TRUE(pumpUntil([&] { return table->numberOfRowsInSection(section) > row; }));
        table->scrollToRow({section, row}, ui::TableViewScrollPosition::None, false);
        ui.settle();
        auto cell = table->cellForRowAtIndexPath({section, row});
        EXPECT_TRUE(cell);
        if (!cell)
            return {};
        ui.longPress(cell, 1.1);
        settle();
        return menuTitles(screen);
    }

    static std::vector<std::string> menuTitles(ChannelHomeViewController& screen)
    {
        std::vector<std::string> titles;
        auto menu = screen.longPressMenu().postMenu();
        if (!menu || !menu->superview())
            return titles;
        for (const auto& view : menu->panel()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
                titles.push_back(button->titleForState(ui::StateNormal));
        return titles;
    }

    // Chooses a menu item as the member's tap would.
    void choose(ChannelHomeViewController& screen, const std::string& key)
    {
        auto menu = screen.longPressMenu().postMenu();
        ASSERT_TRUE(menu);
        screen.longPressMenu().tabPostManagerView(*menu, localized(key));
        menu->removeSelf();
        ui.settle();
    }

    bool toastShows(const std::string& text) { return ui.findText(text) != nullptr; }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace channel_home
