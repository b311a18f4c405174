/*
 * Drives the weather widget through a test server and checks what it shows and what it keeps on
 * disk. A reply is queued first, then the widget is created or tapped, the loop runs until idle,
 * and the labels, the icon and the archived reply are read. The archive links one refresh to the
 * next: a good reply replaces it, a bad one must leave it and the labels as they were. Refresh
 * timing is checked by calling advance and counting requests.
 */
#include "uikit/controls/WeatherView.h"

#include "base/KeyedArchive.h"
#include "core/net/NetRequest.h"
#include "support/ServiceTest.h"
#include "ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace {

using standin::Reply;

constexpr const char* kAction = "comm/get_weather_info2";

// Temperatures are taken as JSON values so a case can send a number or a text such as "12abc";
// "ret" 1 marks the reply as good.
base::Json forecast(base::Json temp1, base::Json temp2, const std::string& words = "晴")
{
    return {{"ret", 1}, {"weatherinfo", {{"temp1", temp1}, {"temp2", temp2}, {"weather", words}}}};
}

class WeatherViewTest : public velmora::test::ServiceTest {
protected:
    // A widget whose first refresh got `reply`.
    std::shared_ptr<WeatherView> widgetAfter(const Reply& reply)
    {
        server().enqueue(kAction, reply);
        auto view = WeatherView::make({0, 0, 80, 20});
        waitUntilIdle();
        return view;
    }
    static void store(const base::Json& reply)
    {
        // A failed ASSERT here returns only from this helper, and the calling test goes on.
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(reply, WeatherView::archivePath(), "weaher"));
    }
};

TEST_F(WeatherViewTest, ShowsTheMeanTemperatureAndTheIcon)
{
    // The mean is cut toward zero, not rounded down: -3 and 0 give -1.5, shown as -1. "12abc"
    // counts as 12, so with 3 it gives 7.5 and then 7. Two values of 2147483647 add up to
    // 4294967294, more than a signed 32-bit number holds, so the sum needs a wider type.
    const struct {
        base::Json temp1, temp2;
        const char* shown;
    } cases[] = {
        {30, 21, "25"},
        {-3, 0, "-1"},
        {"30", "21", "25"},
        {"-7", "-8", "-7"},
        {"12abc", 3, "7"},
        {2147483647, 2147483647, "2147483647"},
    };
    for (const auto& c : cases) {
        store(forecast(c.temp1, c.temp2));
        EXPECT_EQ(WeatherView::temperatureText(forecast(c.temp1, c.temp2)), c.shown);
    }

    // "晴转多云" gets the same icon as "晴" alone; "冰雹" and the empty text both end at weather02.
    const struct {
        const char* words;
        const char* icon;
    } icons[] = {{"晴", "weather01"}, {"强沙尘暴", "weather32"}, {"晴转多云", "weather01"},
        {"阴转小雨", "weather03"}, {"冰雹", "weather02"}, {"", "weather02"}};
    for (const auto& c : icons)
        EXPECT_EQ(WeatherView::iconForWeather(c.words), c.icon) << c.words;
}

TEST_F(WeatherViewTest, NothingShowsBeforeAnyReplyIsStored)
{
    auto view = widgetAfter(Reply::json({{"ret", 0}}));
    EXPECT_EQ(view->weather()->text(), "");
    EXPECT_EQ(view->weatherC()->text(), "");
    EXPECT_TRUE(view->weatherImageView()->image().isNull());
}

TEST_F(WeatherViewTest, GoodReplyIsStoredAndShownWithTheUnitAfterTheDigits)
{
    auto view = widgetAfter(Reply::json(forecast(30, 21, "晴")));
    EXPECT_EQ(view->weather()->text(), "25");
    EXPECT_EQ(view->weatherC()->text(), "℃");
    // The unit has ink, not only an advance.
    const gfx::Image unit = ui::ViewRenderer::image(*view->weatherC(), 2);
    int inked = 0;
    for (int y = 0; y < unit.pixelHeight(); ++y)
        for (int x = 0; x < unit.pixelWidth(); ++x)
            inked += unit.pixel(x, y).alpha > 0.5 ? 1 : 0;
    EXPECT_GT(inked, 10);
    EXPECT_FALSE(view->weatherImageView()->image().isNull());
    // 25 is the left edge of the digits here, not the temperature, and 1 is the gap before the
    // unit.
    const double twoDigits = view->weatherC()->frame().minX();
    EXPECT_GT(twoDigits, 25 + 1);
    EXPECT_GE(view->weather()->frame().width(), twoDigits - 1 - 25) << "the digits fit their label";

    server().enqueue(kAction, Reply::json(forecast(8, 1, "小雨")));
    view->sendActionsForControlEvents(ui::TouchUpInside);
    waitUntilIdle();
    EXPECT_EQ(view->weather()->text(), "4");
    const double oneDigit = view->weatherC()->frame().minX();
    EXPECT_LT(oneDigit, twoDigits);
    EXPECT_EQ(view->weatherC()->frame().minY(), 12);

    const auto request = server().requests(kAction).back();
    EXPECT_EQ(request.param("app_kind"), "tolvex_10001");
    EXPECT_TRUE(request.hasParam("gps_lng"));
    EXPECT_TRUE(request.hasParam("gps_lat"));
    EXPECT_TRUE(request.hasParam("addr"));
}

TEST_F(WeatherViewTest, HostileRepliesKeepTheStoredForecast)
{
    NetRequest::setTimeoutForTesting(1.0);
    Reply slow = Reply::json(forecast(1, 1));
    slow.hold = std::make_shared<standin::Hold>();
    const std::vector<Reply> replies = {
        Reply::json({{"ret", 0}, {"weatherinfo", forecast(1, 1)["weatherinfo"]}}),
        Reply::json({{"ret", 1}, {"weatherinfo", "晴"}}),
        Reply::json({{"ret", 1}, {"weatherinfo", {{"temp1", {1}}, {"temp2", 2}, {"weather", "晴"}}}}),
        Reply::json({{"ret", 1}, {"weatherinfo", {{"temp1", 1}, {"temp2", 2}, {"weather", 5}}}}),
        Reply::json(base::Json::array()),
        Reply::text("<html>", "text/html", 500),
        Reply::dropped(),
        slow,
    };
    auto view = widgetAfter(Reply::json(forecast(30, 21, "晴")));
    for (size_t i = 0; i < replies.size(); ++i) {
        server().enqueue(kAction, replies[i]);
        view->weatherHandleSingleFingerEvent();
        // Only the held reply, last in the list, needs time moved past the 1 second timeout.
        if (i + 1 == replies.size())
            advance(1.5);
        waitUntilIdle();
        EXPECT_EQ(view->weather()->text(), "25") << i;
        auto stored = base::KeyedArchive::unarchiveObjectWithFile(WeatherView::archivePath(), "weaher");
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, forecast(30, 21, "晴")) << i;
    }
}

TEST_F(WeatherViewTest, RefreshesAtCreationAfterFiveSecondsAndNotOnceReleased)
{
    auto view = widgetAfter(Reply::json(forecast(30, 21)));
    EXPECT_EQ(server().requests(kAction).size(), 1u);
    advance(WeatherView::kSecondRefresh);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kAction).size(), 2u);
    advance(60);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kAction).size(), 2u);

    server().clearRequests();
    auto released = WeatherView::make({0, 0, 80, 20});
    // Released before the loop runs again, so the second refresh comes due with no widget left to
    // ask for it.
    released.reset();
    advance(WeatherView::kSecondRefresh + 1);
    waitUntilIdle();
    // At most the refresh at creation went out (it may be cancelled before it is sent).
    EXPECT_LE(server().requests(kAction).size(), 1u);
}

} // namespace
