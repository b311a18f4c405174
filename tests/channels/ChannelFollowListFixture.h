#pragma once

// What the tests of the community's channel lists share: a member signed in, the list opened by its
// route on a navigation, and the footer pulled as a finger would.

#include "ListScreenFixture.h"

#include "channels/lists/ChannelFollowList.h"
#include "channels/public/ChannelsScreens.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/JsonValue.h"

#include <memory>
#include <string>
#include <utility>

namespace channel_follow_list {

// `List` is the screen the route `route` opens; it asks for its pages with `action`.
template <class List> class ChannelFollowListTest : public list_screen::ListScreenTest {
protected:
    ChannelFollowListTest(const char* action, const char* route)
        : ListScreenTest(action)
        , route_(route)
    {
    }

    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        channels::registerScreens();
        auto& db = SQLDataBase::defaultManager();
        ASSERT_TRUE(db.updateValue("20001", "phone_uid"));
        ASSERT_TRUE(db.updateValue("sample-session", "session_id"));
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    // Opens the list by its route and waits until its first request is answered with `first`.
    void open(standin::Reply first)
    {
        server().enqueue(action(), std::move(first));
        auto opened = ScreenRouter::shared().open(route_, base::Json::object(), navigation);
        list = std::dynamic_pointer_cast<List>(opened.screen);
        ASSERT_TRUE(list);
        ui.settle();
        settle(1);
    }

    // Waits until `count` requests went out and the last is handled.
    void settle(size_t count)
    {
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(action()).size() >= count && !list->loader().isLoading(); }));
        waitUntilIdle();
        ui.settle();
    }

    // Pulls the footer as a finger would and waits for `reply` to be handled.
    void pull(standin::Reply reply)
    {
        server().enqueue(action(), std::move(reply));
        const size_t before = server().requests(action()).size();
        list->loader().footer()->beginRefreshing();
        settle(before + 1);
    }

    std::shared_ptr<List> list;

private:
    const char* route_;
};

} // namespace channel_follow_list
