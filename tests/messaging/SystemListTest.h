#pragma once

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/MessagingScreens.h"

#include "base/Json.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>

namespace velmora::test {

// A signed-in member with `counts` unread, and a list of system messages (`Screen`) opened in its own
// window, whose pages come from `kSystemListAction`.
template <class Screen> class SystemListTest : public ServiceTest {
protected:
    static constexpr const char* kSystemListAction = "sys_info/user_sys_info_list";

    void signIn(const base::Json& counts)
    {
        QLLocalizable::initUserLanguageToChinese();
        messaging::registerScreens();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        HNPMsgCacher::updateMsgWithDic(counts);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void open(standin::Reply first)
    {
        server().enqueue(kSystemListAction, std::move(first));
        list = std::make_shared<Screen>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        ASSERT_TRUE(pumpUntil([this] { return server().requests(kSystemListAction).size() == 1; }));
        waitUntilIdle();
        ui.settle();
    }
    void pullUp(standin::Reply reply)
    {
        const size_t before = server().requests(kSystemListAction).size();
        server().enqueue(kSystemListAction, std::move(reply));
        list->loader()->loadMore();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kSystemListAction).size() == before + 1; }));
        waitUntilIdle();
        ui.settle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Screen> list;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

} // namespace velmora::test
