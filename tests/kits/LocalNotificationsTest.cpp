/*
 * Checks when local notices reach the application delegate, in which order, and how cancelling and
 * repeating change that. Each notice carries its text in userInfo as well, and the delegate
 * collects those texts for comparison. Fire dates are taken from base::clock() and time is moved
 * with advance(), so both have to follow the same clock.
 */
#include "kits/LocalNotifications.h"

#include "base/Clock.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kits::LocalNotifications;

struct NoticeDelegate : ui::ApplicationDelegate {
    std::vector<std::string> delivered;
    void didReceiveLocalNotification(const ui::LocalNotification& n) override
    {
        // When userInfo lacks the key an empty string is added, so the delivery still shows in the
        // count.
        delivered.push_back(n.userInfo.value("key", std::string()));
    }
};

class LocalNotificationsTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        ui::Application::shared().setDelegate(delegate);
    }
    // Fire date 0 is the default for notices that are presented at once, where no test sets a
    // time.
    static ui::LocalNotification notice(const std::string& text, double fireDate = 0)
    {
        ui::LocalNotification n;
        n.alertBody = text;
        n.userInfo = {{"key", text}};
        n.fireDate = fireDate;
        return n;
    }
    // Created with the fixture, so it exists before SetUp hands it over, and each test begins with
    // an empty list.
    std::shared_ptr<NoticeDelegate> delegate = std::make_shared<NoticeDelegate>();
};

TEST_F(LocalNotificationsTest, NoticesArriveAtTheirFireDateInTimeOrder)
{
    auto& notices = LocalNotifications::shared();
    double now = base::clock().wallTime();
    // Scheduled out of time order on purpose, so that delivery in the order of the calls would
    // fail.
    notices.scheduleLocalNotification(notice("later", now + 60));
    notices.scheduleLocalNotification(notice("soon", now + 10));
    notices.scheduleLocalNotification(notice("overdue", now - 5));
    notices.presentLocalNotificationNow(notice("now"));
    EXPECT_TRUE(delegate->delivered.empty()) << "nothing is delivered inside the call";

    loop().runOnce(0);
    // Both are due on the first turn; the one dated five seconds back comes first.
    EXPECT_EQ(delegate->delivered, (std::vector<std::string>{"overdue", "now"}));
    // At 9.9 seconds the notice due at 10 must still wait; the next step reaches 10.1 and releases
    // it.
    advance(9.9);
    EXPECT_EQ(delegate->delivered.size(), 2u);
    advance(0.2);
    EXPECT_EQ(delegate->delivered.back(), "soon");
    ASSERT_EQ(notices.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(notices.scheduledLocalNotifications()[0].alertBody, "later");
    advance(60);
    EXPECT_EQ(delegate->delivered.back(), "later");
    EXPECT_TRUE(notices.scheduledLocalNotifications().empty());
}

TEST_F(LocalNotificationsTest, CancelAllStopsEveryPendingNotice)
{
    auto& notices = LocalNotifications::shared();
    notices.scheduleLocalNotification(notice("a", base::clock().wallTime() + 5));
    // Presenting only queues the notice, so it is still pending when everything is cancelled and
    // must vanish with the scheduled one.
    notices.presentLocalNotificationNow(notice("b"));
    notices.cancelAllLocalNotifications();
    advance(10);
    EXPECT_TRUE(delegate->delivered.empty());

    notices.presentLocalNotificationNow(notice("c"));
    loop().runOnce(0);
    EXPECT_EQ(delegate->delivered, std::vector<std::string>{"c"});
    // Schedule, present, cancel all and present again: cancelling is recorded as a call and does
    // not clear the record.
    EXPECT_EQ(notices.calls().size(), 4u);
}

TEST_F(LocalNotificationsTest, OneNoticeIsCancelledByItselfAndARepeatingOneKeepsFiring)
{
    auto& notices = LocalNotifications::shared();
    const double now = base::clock().wallTime();
    notices.scheduleLocalNotification(notice("a", now + 5));
    // Same text and same date as the one before, so only the identifier can tell the two apart.
    notices.scheduleLocalNotification(notice("a", now + 5));
    auto repeating = notice("tick", now + 1);
    repeating.repeatInterval = 2;
    notices.scheduleLocalNotification(repeating);
    auto scheduled = notices.scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_NE(scheduled[0].identifier, scheduled[1].identifier);

    // The second of two alike goes; the first stays.
    notices.cancelLocalNotification(scheduled[1]);
    // Cancelling the same notice again must change nothing; in particular it must not take its
    // twin.
    notices.cancelLocalNotification(scheduled[1]);
    advance(5);
    // The repeating notice fires at seconds 1, 3 and 5, the other at 5, where it comes ahead of
    // the third tick.
    EXPECT_EQ(delegate->delivered, (std::vector<std::string>{"tick", "tick", "a", "tick"}));
    advance(2);
    EXPECT_EQ(delegate->delivered.back(), "tick");
    ASSERT_EQ(notices.scheduledLocalNotifications().size(), 1u);
    // A repeating notice stays in the list after firing and ends only when cancelled. The tick at
    // second 7 was the fifth delivery, and ten more seconds add none.
    notices.cancelLocalNotification(notices.scheduledLocalNotifications()[0]);
    advance(10);
    EXPECT_EQ(delegate->delivered.size(), 5u);

    notices.registerUserNotificationSettings(LocalNotifications::Alert | LocalNotifications::Sound);
    EXPECT_EQ(notices.registeredNotificationTypes(),
        unsigned{LocalNotifications::Alert | LocalNotifications::Sound});
}

} // namespace
