#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"

#include "CoreTest.h"

#include "base/RunLoop.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>

namespace velmora::test {
namespace {

using standin::Reply;

// A screen whose teardown runs `duringTeardown` from its own destructor, while its base (and so
// its request scope) still stands: what a completion arriving then would see.
class TornDownScreen : public ui::ViewController {
public:
    ~TornDownScreen() override
    {
        if (duringTeardown)
            duringTeardown();
    }
    std::function<void()> duringTeardown;
};

class RequestScopeTest : public CoreServiceTest {
protected:
    void SetUp() override
    {
        CoreServiceTest::SetUp();
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "sess-1"}}));
    }
};

// The one promise every screen relies on: a completion in its scope runs only while the screen lives,
// and the screen outlives the completion even when the completion lets go of it (closing the screen).
TEST_F(RequestScopeTest, CompletionKeepsItsScreenAliveWhileItRuns)
{
    struct Case {
        const char* name;
        // Starts a completion that calls `body`, owned by `screen`'s scope.
        std::function<void(ui::ViewController& screen, std::function<void()> body)> start;
    } cases[] = {
        {"request",
            [](ui::ViewController& screen, std::function<void()> body) {
                screen.requestScope().add(NetRequest::urlStr(
                    "lbbs/bbs_info", base::Json(), [body](const base::Json&) { body(); }, nullptr));
            }},
        {"guarded step",
            [](ui::ViewController& screen, std::function<void()> body) {
                base::RunLoop::main().post(screen.requestScope().guard([body] { body(); }));
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 1}}));
        auto holder = std::make_shared<ui::ViewController>();
        const std::weak_ptr<ui::ViewController> weak = holder;
        bool ran = false;
        bool aliveAfterLettingGo = false;
        c.start(*holder, [&] {
            ran = true;
            holder.reset(); // the screen's last owner goes, as when the completion closes it
            aliveAfterLettingGo = !weak.expired();
        });
        ASSERT_TRUE(pumpUntil([&] { return ran; }));
        EXPECT_TRUE(aliveAfterLettingGo);
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(RequestScopeTest, CompletionNeverRunsOnceItsScreenIsGoing)
{
    // Gone: the request is cancelled and the step dropped.
    {
        Reply slow = Reply::json({{"ret", 1}});
        slow.hold = std::make_shared<standin::Hold>();
        server().enqueue("lbbs/bbs_info", slow);
        auto screen = std::make_shared<ui::ViewController>();
        int runs = 0;
        net::HttpTask task = screen->requestScope().add(NetRequest::urlStr(
            "lbbs/bbs_info", base::Json(), [&runs](const base::Json&) { ++runs; }, nullptr));
        auto step = screen->requestScope().guard([&runs] { ++runs; });
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("lbbs/bbs_info").empty(); }));
        screen.reset();
        step();
        waitUntilIdle();
        EXPECT_FALSE(task.isActive());
        EXPECT_EQ(runs, 0);
    }
    // Going: its destructor runs, its scope still stands, and a completion arriving then is dropped.
    {
        auto screen = std::make_shared<TornDownScreen>();
        int runs = 0;
        auto step = screen->requestScope().guard([&runs] { ++runs; });
        screen->duringTeardown = step;
        screen.reset();
        EXPECT_EQ(runs, 0);
    }
}

} // namespace
} // namespace velmora::test
