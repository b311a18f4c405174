/*
 * Follows usage records from the moment they are collected to their upload. VLCollocInfoTool
 * measures page views and runs against the virtual clock, HNPStatisticsCacheTool keeps the records
 * in one file per service path, and VLUpInfoTool's paths receive them as JSON in the "data"
 * parameter. A reply with ret 1 empties what was sent; a failure leaves the queue as it is. The
 * network status decides when events go out: off Wi-Fi they gather until there are three. Tests
 * let the queue settle with pumpUntil() or waitUntilIdle() before they look at it.
 */
#include "core/stats/DataStatisticsTool.h"
#include "core/stats/HNPStatisticsCacheTool.h"
#include "core/stats/VLCollocInfoTool.h"
#include "core/stats/VLUpInfoTool.h"
#include "core/stats/getDeviceInfo.h"

#include "CoreTest.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "ui/Screen.h"

#include <atomic>

namespace velmora::test {
namespace {

using standin::Reply;

class StatisticsTest : public CoreServiceTest {
protected:
    void SetUp() override
    {
        CoreServiceTest::SetUp();
        // Off Wi-Fi is the starting point because events then wait in the queue, where the tests
        // can count them; on Wi-Fi a single page view would already be sent.
        offWifi();
    }

    static void offWifi()
    {
        net::Reachability::shared().setForcedStatus(net::Reachability::Status::NotReachable);
    }
    static void onWifi()
    {
        net::Reachability::shared().setForcedStatus(net::Reachability::Status::ReachableViaWiFi);
    }

    // One page shown for `seconds` of the virtual clock.
    void pageView(double seconds, const std::string& name = "PostViewController")
    {
        // The clock is moved between start and end, so the stay is exact without real waiting: 2.5
        // seconds are recorded as a stay_time of 2500 milliseconds.
        auto& collector = VLCollocInfoTool::defaultManager();
        collector.starLogPageView(name);
        advance(seconds);
        collector.endLogPageView(name);
    }

    static base::Json queue(const char* path = VLUpInfoTool::kEventData)
    {
        // A path without a stored queue gives null, while a queue emptied by a successful upload
        // is an empty object. Tests compare with the empty object to know that an upload has
        // finished.
        return HNPStatisticsCacheTool::sharedManagerWithFileName(path).query().value_or(base::Json());
    }
    static size_t queued() { return queue().contains("list") ? queue()["list"].size() : 0; }

    std::vector<base::Json> reports(const char* path = VLUpInfoTool::kEventData)
    {
        std::vector<base::Json> sent;
        // A "data" parameter that is not valid JSON becomes null but keeps its place, so the
        // number of reports still equals the number of requests.
        for (const auto& request : server().requests(path))
            sent.push_back(base::parseJson(request.param("data")).value_or(base::Json()));
        return sent;
    }

    // Every request to `path` answered with `reply`, held back until `hold` (if any) is released.
    void answer(const char* path, base::Json reply, std::shared_ptr<standin::Hold> hold = nullptr)
    {
        // Reply and hold are captured by value because the handler runs after answer() has
        // returned.
        server().on(path, [reply, hold](const standin::Request&) {
            Reply r = Reply::json(reply);
            r.hold = hold;
            return r;
        });
    }
};

TEST_F(StatisticsTest, EventRecordsReadTheMemberAnewAppUseRecordsKeepTheFirst)
{
    base::Json event = getDeviceInfo::defaultManager().collectEventInfoWithEventName("查看话题");
    base::Json use = getDeviceInfo::defaultManager().collectInfo();
    // The member is saved between the two rounds. Event records look the uid up anew and change
    // from "0" to "30001"; the use record keeps the "0" it was first built with.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "30001"}}));
    base::Json eventAfter = getDeviceInfo::defaultManager().collectEventInfoWithEventName("unknown page");
    base::Json useAfter = getDeviceInfo::defaultManager().collectInfo();

    EXPECT_EQ(event["uid"], "0");
    EXPECT_EQ(eventAfter["uid"], "30001");
    EXPECT_EQ(use["uid"], "0");
    EXPECT_EQ(useAfter["uid"], "0");
    EXPECT_EQ(event["vlid"], "random");
    EXPECT_EQ(event["app_kind"], "tolvex_10001");
    ASSERT_EQ(event["list"].size(), 1u);
    EXPECT_EQ(event["list"][0]["event_id"], "1001");
    EXPECT_EQ(event["list"][0]["event_name"], "查看话题");
    // A name without a known id leaves the field out instead of sending an empty one, so
    // event_name becomes the first key.
    EXPECT_FALSE(eventAfter["list"][0].contains("event_id"));
    EXPECT_EQ(eventAfter["list"][0].begin().key(), "event_name");
    EXPECT_EQ(use["stay_time"], 1);

    base::Json device = getDeviceInfo::defaultManager().collectDeviceInfo();
    EXPECT_EQ(base::UserDefaults::standard().dictionaryForKey("deviceInfoModelDict"), device);
    EXPECT_EQ(device["phone"], "123123123");
    EXPECT_FALSE(device.contains("reg_phone"));
}

// Separators inside the path become underscores and punctuation at its ends is dropped, including
// full-width signs: "/stat/event_data" gives "stat_event_data". "/../../x" shrinks to "x", so the
// name has no folder part.
TEST_F(StatisticsTest, CacheFilesAreNamedAfterTheirPath)
{
    EXPECT_EQ(HNPStatisticsCacheTool::fileNameForPath("/stat/event_data"), "stat_event_data");
    EXPECT_EQ(HNPStatisticsCacheTool::fileNameForPath("/stat/time_data"), "stat_time_data");
    EXPECT_EQ(HNPStatisticsCacheTool::fileNameForPath("／stat/x。"), "stat_x");
    EXPECT_EQ(HNPStatisticsCacheTool::fileNameForPath("/../../x"), "x");
    pageView(1);
    EXPECT_TRUE(base::fileExists(base::documentsFolder() + "/stat_event_data"));
}

TEST_F(StatisticsTest, OffWifiThreeEventsAreSentTogether)
{
    answer(VLUpInfoTool::kEventData, {{"ret", 1}});
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "30001"}}));
    pageView(2.5);
    pageView(1);
    // An upload that was wrongly started would need time to arrive; waiting first makes the check
    // for no requests meaningful.
    waitUntilIdle();
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(queued(), 2u);

    pageView(3);
    ASSERT_TRUE(pumpUntil([&] { return queue() == base::Json::object(); }));
    auto sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["vlid"], "1321");
    EXPECT_EQ(sent[0]["app_kind"], "tolvex_10001");
    EXPECT_EQ(sent[0]["uid"], "30001");
    ASSERT_EQ(sent[0]["list"].size(), 3u);
    const base::Json& first = sent[0]["list"][0];
    EXPECT_EQ(first["stay_time"], 2500);
    EXPECT_EQ(first["point_add"], 10);
    EXPECT_EQ(first["leave_time"].get<uint64_t>() - first["open_time"].get<uint64_t>(), 2500u);
    EXPECT_EQ(first["event_id"], "2002");
    EXPECT_EQ(sent[0]["list"][2]["stay_time"], 3000);
}

TEST_F(StatisticsTest, OnWifiEveryPageViewIsSent)
{
    // With Wi-Fi the threshold of three does not apply. Both replies are held until the second
    // view is recorded, so that view is queued while the first upload may still be open.
    onWifi();
    auto uploads = std::make_shared<standin::Hold>();
    answer(VLUpInfoTool::kEventData, {{"ret", 1}}, uploads);
    pageView(1);
    pageView(2);
    uploads->release();
    ASSERT_TRUE(pumpUntil([&] { return reports().size() == 2 && queue() == base::Json::object(); }));
    auto sent = reports();
    // Two events over two reports must add up to two; an event repeated in the second report would
    // make it three.
    EXPECT_EQ(sent[0]["list"].size() + sent[1]["list"].size(), 2u);
}

TEST_F(StatisticsTest, EventsQueuedDuringAnUploadSurviveIt)
{
    auto upload = std::make_shared<standin::Hold>();
    answer(VLUpInfoTool::kEventData, {{"ret", 1}}, upload);
    pageView(1);
    pageView(2);
    pageView(3);
    // The first batch has to reach the server before views 4 and 5 are recorded, otherwise they
    // would not test what happens during an upload.
    ASSERT_TRUE(pumpUntil([&] { return server().requests().size() == 1; }));
    pageView(4);
    pageView(5);
    upload->release();
    waitUntilIdle();

    auto sent = reports();
    ASSERT_EQ(sent.size(), 1u) << "one upload at a time";
    ASSERT_EQ(sent[0]["list"].size(), 3u);
    base::Json left = queue();
    // Success removes just the three events that were sent. The two left are below the threshold,
    // so nothing more goes out until view 6 makes the queue three again.
    ASSERT_EQ(left["list"].size(), 2u);
    EXPECT_EQ(left["list"][0]["stay_time"], 4000);
    EXPECT_EQ(left["list"][1]["stay_time"], 5000);

    pageView(6);
    ASSERT_TRUE(pumpUntil([&] { return queue() == base::Json::object(); }));
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1]["list"][0]["stay_time"], 4000);
}

TEST_F(StatisticsTest, AFailedUploadKeepsEverything)
{
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {
        {"ret 0", Reply::json({{"ret", 0}, {"msg", "busy"}})},
        {"server error", Reply::json({{"ret", 1}}, 500)},
        {"dropped", Reply::dropped()},
    };
    size_t events = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().enqueue(VLUpInfoTool::kEventData, c.reply);
        pageView(1);
        ++events;
        // The first round needs three events to start an upload. Later rounds begin with a full
        // queue, so one more view is enough for one attempt: the queue grows 3, 4, 5, and the
        // final successful report carries 6.
        if (events < 3) {
            pageView(1);
            pageView(1);
            events = 3;
        }
        waitUntilIdle();
        EXPECT_EQ(server().requests().size(), 1u);
        EXPECT_EQ(queued(), events);
    }
    answer(VLUpInfoTool::kEventData, {{"ret", 1}});
    pageView(1);
    ASSERT_TRUE(pumpUntil([&] { return queue() == base::Json::object(); }));
    EXPECT_EQ(reports().back()["list"].size(), events + 1);
}

TEST_F(StatisticsTest, TheEndOfARunReportsItsLength)
{
    answer(VLUpInfoTool::kTimeData, {{"ret", 1}});
    auto& collector = VLCollocInfoTool::defaultManager();
    collector.enterApp();
    advance(60);
    collector.terminateApp();
    ASSERT_TRUE(pumpUntil([&] { return queue(VLUpInfoTool::kTimeData) == base::Json::object(); }));
    auto sent = reports(VLUpInfoTool::kTimeData);
    ASSERT_EQ(sent.size(), 1u);
    // Run records are stored and sent as a bare array, without the object and "list" that events
    // have. A single record is sent at once, even off Wi-Fi.
    ASSERT_TRUE(sent[0].is_array());
    ASSERT_EQ(sent[0].size(), 1u);
    EXPECT_EQ(sent[0][0]["stay_time"], 60000);
    EXPECT_EQ(sent[0][0]["open_time"], collector.startAppTime);
    EXPECT_EQ(sent[0][0]["leave_time"], collector.terminateAppTime);
}

TEST_F(StatisticsTest, AFailedRunReportStaysQueued)
{
    server().enqueue(VLUpInfoTool::kTimeData, Reply::json({{"ret", 0}}));
    VLCollocInfoTool::defaultManager().enterApp();
    advance(5);
    VLCollocInfoTool::defaultManager().terminateApp();
    waitUntilIdle();
    // queued() would give 0 here, since it looks for "list"; the size of the array itself is the
    // number of waiting runs.
    ASSERT_EQ(queue(VLUpInfoTool::kTimeData).size(), 1u);
    EXPECT_EQ(queue(VLUpInfoTool::kTimeData)[0]["stay_time"], 5000);
}

TEST_F(StatisticsTest, TheServiceClockOffsetIsStored)
{
    double serviceNow = base::clock().wallTime() + 30;
    // The service answers in milliseconds, while the stored offset is in seconds, service time
    // minus device time: 30 here. The cast drops fractions of a millisecond, hence the tolerance
    // below.
    answer(VLUpInfoTool::kGetTime, {{"time", static_cast<long long>(serviceNow * 1000)}});
    VLUpInfoTool::postInfoWithType(0);
    ASSERT_TRUE(pumpUntil([] { return base::UserDefaults::standard().objectForKey("timeOut").has_value(); }));
    EXPECT_NEAR(base::UserDefaults::standard().doubleForKey("timeOut"), 30.0, 0.001);
    EXPECT_EQ(server().requests(VLUpInfoTool::kGetTime)[0].method, "GET");
}

TEST_F(StatisticsTest, DirectReportsSendOneRecord)
{
    answer(VLUpInfoTool::kDeviceApp, {{"ret", 1}});
    ui::Screen::main().setSize({414, 736});
    DataStatisticsTool::postInfoWithType(1);
    // Checked before anything is pumped: the record is kept in the defaults until the service has
    // accepted it, and its disappearance marks the success of the upload.
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey("deviceInfoModelDict"));
    ASSERT_TRUE(
        pumpUntil([] { return !base::UserDefaults::standard().objectForKey("deviceInfoModelDict"); }));
    auto sent = reports(VLUpInfoTool::kDeviceApp);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["app_kind"], "tolvex_10001");
    // The screen in pixels: points times the scale.
    EXPECT_EQ(sent[0]["pixes"], "828*1472");
    EXPECT_EQ(server().requests(VLUpInfoTool::kDeviceApp)[0].param("app_kind"), "tolvex_10001");
}

} // namespace
} // namespace velmora::test
