#pragma once

// What the tests of the channel lists that keep their first page stored share: the list put on a
// window by itself, its pull-down and pull-up driven through its page loader, the row and stored
// ids, and the hostile replies walked through both ends.

#include "ListScreenFixture.h"

#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"
#include "uikit/refresh/PageLoader.h"

#include "base/JsonValue.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace paged_list {

// The `id` of each row, in order.
template <class Row>
std::vector<std::string> rowIds(const std::vector<std::shared_ptr<Row>>& rows, std::string Row::*id)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back((*row).*id);
    return out;
}

// The `field` of each record of the page stored under `key`.
inline std::vector<std::string> storedIds(const std::string& key, const char* field)
{
    std::vector<std::string> out;
    auto stored = KRVUrlCacher().queryByUrlStr(key);
    if (stored && base::find(*stored, "list"))
        for (const auto& item : (*stored)["list"])
            out.push_back(base::stringValue(item, field));
    return out;
}

struct HostileReply {
    const char* name;
    standin::Reply reply;
};

// The replies no such list may be broken by, made of `makePage(first, count)`, a page of the list's
// own records: two refusals, then the list's `own`, then replies wrong in shape, a dropped
// connection and a page that only the time-out ends.
template <class MakePage>
std::vector<HostileReply> hostileReplies(MakePage makePage, const std::vector<HostileReply>& own)
{
    auto late = standin::Reply::json(makePage(60, 10));
    late.hold = std::make_shared<standin::Hold>();
    std::vector<HostileReply> cases = {
        {"\"ret\" 0", standin::Reply::json({{"ret", 0}, {"list", makePage(80, 2)["list"]}})},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}})},
    };
    cases.insert(cases.end(), own.begin(), own.end());
    const HostileReply wrong[] = {
        {"\"list\" of numbers", standin::Reply::json({{"ret", 1}, {"list", {1, 2}}})},
        {"not JSON", standin::Reply::text("<html>", "text/html")},
        {"a JSON array", standin::Reply::json(base::Json::array({makePage(80, 1)}))},
        {"dropped connection", standin::Reply::dropped()},
        {"time-out", late},
    };
    cases.insert(cases.end(), std::begin(wrong), std::end(wrong));
    return cases;
}

// `List` asks for its pages with `action` and holds its page loader from its first appearance.
template <class List> class PagedListTest : public list_screen::ListScreenTest {
protected:
    explicit PagedListTest(const char* action)
        : ListScreenTest(action)
    {
    }

    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Shows a new list; `first` answers its first request, which the test waits for unless told not to.
    void open(standin::Reply first, bool wait = true)
    {
        server().enqueue(action(), std::move(first));
        list = std::make_shared<List>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        if (wait)
            settle(1);
    }

    // Waits until `count` requests went out and the last is answered.
    void settle(size_t count)
    {
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(action()).size() >= count && !list->loader()->isLoading(); }));
        ui.settle();
    }

    void load(void (PageLoader::*act)(), standin::Reply reply)
    {
        server().enqueue(action(), std::move(reply));
        const size_t before = server().requests(action()).size();
        (list->loader()->*act)();
        settle(before + 1);
    }

    // Sends each reply to the footer, then each to the pull-down, and runs `check` once each is
    // handled. A held reply is ended by a one-second time-out.
    void sendToBothEnds(std::span<const HostileReply> cases, const std::function<void()>& check)
    {
        NetRequest::setTimeoutForTesting(1.0);
        for (bool firstPage : {false, true}) {
            for (const HostileReply& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (firstPage ? " (pull-down)" : " (footer)"));
                server().enqueue(action(), c.reply);
                const size_t before = server().requests(action()).size();
                if (firstPage)
                    list->loader()->refresh();
                else
                    list->loader()->loadMore();
                ASSERT_TRUE(pumpUntil([&] { return server().requests(action()).size() > before; }));
                if (c.reply.hold)
                    advance(1.5);
                ASSERT_TRUE(pumpUntil([&] { return !list->loader()->isLoading(); }));
                ui.settle();
                check();
            }
        }
    }

    std::shared_ptr<List> list;
};

} // namespace paged_list
