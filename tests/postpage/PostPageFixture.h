#pragma once

#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "postpage/page/PostViewController.h"

#include "PostPageProbe.h"

#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora::test {

// Post pages in a shown window, pushed over a plain list screen, against the fake service.
class PostPageFixture : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // What an opener passes the page of `postId`; `opened` sets the rest.
    static postpage::PostOpening opening(
        const std::string& postId = "51", const std::function<void(postpage::PostOpening&)>& opened = {})
    {
        postpage::PostOpening opening;
        opening.postId = postId;
        if (opened)
            opened(opening);
        return opening;
    }

    // Makes the page of `postId` as its opener would (`opened`), lets `prepare` set up its parts and
    // pushes it on a fresh stack; the caller waits for the replies its test needs.
    std::shared_ptr<PostViewController> pushPage(const std::string& postId = "51",
        const std::function<void(postpage::PostOpening&)>& opened = {},
        const std::function<void(PostViewController&)>& prepare = {})
    {
        auto page = std::make_shared<PostViewController>(opening(postId, opened));
        if (prepare)
            prepare(*page);
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        navigation->pushViewController(page, false);
        ui.settle();
        return page;
    }

    // A session of the sample community's member, as a login leaves it.
    void logInAs(const std::string& uid, const std::string& phone)
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", uid}, {"phone", phone}, {"safe_md5", sampleSafe(uid)}}));
        std::optional<bool> renewed;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
        ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
        ASSERT_TRUE(*renewed);
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace velmora::test
