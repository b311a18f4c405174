/*
 * Sends the gallery's sample-list request to the test server and checks its parameters and how
 * replies turn into records. Each test queues a reply first and then calls fetch(), which waits
 * for the callback and hands back the result.
 */
#include "support/ServiceTest.h"

#include "posts/gallery/GalleryActions.h"

#include <optional>
#include <string>

using namespace velmora::test;
using standin::Reply;

namespace {

constexpr const char* kAction = "lbbs/hot_bbs_posts2";

using Result = ActionResult<gallery::FetchSampleList::Data>;

// The sample lists the cell gallery asks for, one request per list.
class GalleryListsTest : public ServiceTest {
protected:
    std::optional<Result> fetch()
    {
        // The callback writes here by reference, so the function waits for it before returning. If
        // no answer comes in time, the wait fails the test and the result is empty, which callers
        // check before using it.
        std::optional<Result> heard;
        net::HttpTask task = ActionRequest::send(
            gallery::FetchSampleList{kAction}, [&heard](const Result& result) { heard = result; });
        EXPECT_TRUE(pumpUntil([&] { return heard.has_value(); }));
        return heard;
    }
};

TEST_F(GalleryListsTest, AsksForTheFirstFifteenRecordsAndTakesThemWhateverRet)
{
    // A ret of 0 next to a valid list must still count as done and give both records.
    server().enqueue(kAction, Reply::json({{"ret", 0}, {"list", {{{"post_id", 1}}, {{"post_id", 2}}}}}));
    const std::optional<Result> result = fetch();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isDone());
    ASSERT_EQ(result->data().size(), 2u);
    EXPECT_EQ(result->data()[1]["post_id"], 2);
    const auto sent = server().requests(kAction);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].param("begin"), "0");
    EXPECT_EQ(sent[0].param("plen"), "15");
}

TEST_F(GalleryListsTest, AnythingButAListGivesNoRecords)
{
    // Covers a missing field, a wrong type, an unreadable body and a lost connection. Each must
    // still reach the callback, with empty data.
    const std::pair<const char*, Reply> replies[] = {
        {"no list", Reply::json({{"ret", 1}})},
        {"a list that is no array", Reply::json({{"ret", 1}, {"list", "x"}})},
        {"not JSON", Reply::text("<html>", "text/html")},
        {"dropped", Reply::dropped()},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        server().enqueue(kAction, reply);
        const std::optional<Result> result = fetch();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->data().empty());
    }
}

} // namespace
