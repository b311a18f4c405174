/*
 * Checks that the watcher takes version reports from two notifications once it is started while
 * the bundle allows updates, and that it stores the reported and the bundle's version as numbers.
 */
#include "support/UIDriver.h"
#include "support/VelmoraTest.h"

#include "core/app/NotifyNames.h"
#include "shell/UpdateSoftware.h"

#include "base/Bundle.h"
#include "base/NotificationCenter.h"

#include <memory>

using namespace velmora::test;

namespace {

class UpdateSoftwareTest : public VelmoraTest { };

TEST_F(UpdateSoftwareTest, ListensToVersionReportsOnlyWhenTheBundleAllowsUpdates)
{
    auto post = [](const char* name, const char* version) {
        base::NotificationCenter::defaultCenter().post(name, {}, {{"feed_cnt", 0}, {"app_ver", version}});
    };
    auto watcher = std::make_shared<UpdateSoftware>();
    base::Bundle::main().setInfoValue("app_isUpdate", false);
    watcher->start();
    post(NotifyNames::kUpdateAppVer, "3");
    post(NotifyNames::kUserNews, "3");
    EXPECT_FALSE(watcher->isObserving());
    EXPECT_FALSE(watcher->lastVersions());

    base::Bundle::main().setInfoValue("app_isUpdate", true);
    base::Bundle::main().setInfoValue("app_ver", "2.5.1");
    // The first start left the watcher unregistered, so it is started again now that the flag has
    // changed.
    watcher->start();
    post(NotifyNames::kUpdateAppVer, "3");
    // The posted "3" gives 3, and of the bundle's "2.5.1" the leading 2 is kept.
    EXPECT_EQ(watcher->lastVersions(), (UpdateSoftware::Versions{3, 2}));
    post(NotifyNames::kUserNews, "4");
    EXPECT_EQ(watcher->lastVersions(), (UpdateSoftware::Versions{4, 2}));
    EXPECT_TRUE(alertsOnScreen().empty()) << "a newer version shows nothing";

    // Gone with the view.
    std::weak_ptr<UpdateSoftware> weak = watcher;
    watcher.reset();
    EXPECT_TRUE(weak.expired());
    // This post would reach the destroyed watcher if its registration had outlived it.
    post(NotifyNames::kUserNews, "5");
}

} // namespace
