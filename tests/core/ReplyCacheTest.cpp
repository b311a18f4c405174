#include "core/net/KRVUrlCacher.h"
#include "core/store/ArchiverAndUnarchiver.h"
#include "core/store/HNPShareCacher.h"
#include "core/store/HNPShequPindaoKindCacher.h"
#include "core/store/PostLockedSQL.h"

#include "CoreTest.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"

#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmora::test {
namespace {

// Seconds in a day; the purge cases pass multiples of it to `advance`.
constexpr double kDay = 86400;

using ReplyCacheTest = CoreTest;

TEST_F(ReplyCacheTest, ReplacesByKeyAndAnswersNothingForUnknownKeys)
{
    base::Json first = {{"ret", 1}, {"list", {{{"id", 1}}}}};
    base::Json second = {{"ret", 1}, {"list", {{{"id", 2}, {"title", "第二"}}}}, {"not_have", 1}};
    KRVUrlCacher cacher;
    ASSERT_TRUE(cacher.insertUrlStr("lbbs/bbs_info#uid:20001#id:7", first));
    // A fresh object writes the same key, so the replacement has to happen in what the objects
    // share and not in `cacher` alone.
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr("lbbs/bbs_info#uid:20001#id:7", second));
    EXPECT_TRUE(KRVUrlCacher().insertUrlStr("lbbs/bbs_info#uid:20001#id:8", first));

    EXPECT_EQ(KRVUrlCacher().queryByUrlStr("lbbs/bbs_info#uid:20001#id:7"), second);
    EXPECT_EQ(KRVUrlCacher().queryByUrlStr("lbbs/bbs_info#uid:20001#id:8"), first);
    EXPECT_EQ(KRVUrlCacher().queryByUrlStr("lbbs/bbs_info#uid:20001#id:9"), std::nullopt);
    EXPECT_EQ(KRVUrlCacher().queryByUrlStr(""), std::nullopt);
    // An empty key is refused on insert, just as it answers nothing on query.
    EXPECT_FALSE(KRVUrlCacher().insertUrlStr("", first));
    EXPECT_EQ(cacher.sqlPath(), base::documentsFolder() + "/UrlCacher.db");
}

TEST_F(ReplyCacheTest, AReplyThatIsNotJsonMaterialIsNotStored)
{
    const std::string key = "lbbs/class_api";
    base::Json good = {{"ret", 1}, {"list", base::Json::array()}};
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(key, good));
    base::Json withData = {{"ret", 1}, {"photo", base::KeyedArchive::data("\x89PNG")}};
    base::Json withNaN = {{"ret", 1}, {"list", {std::nan("")}}};
    // The first two hold something JSON has no form for, raw data and NaN. The last two are bare
    // values, where a reply has to be a container.
    for (const base::Json& bad : {withData, withNaN, base::Json("text"), base::Json(12)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_FALSE(KRVUrlCacher().insertUrlStr(key, bad));
        // A refused insert must leave the earlier row untouched, so the check has to come before
        // anything under the key is replaced.
        EXPECT_EQ(KRVUrlCacher().queryByUrlStr(key), good);
    }
}

TEST_F(ReplyCacheTest, APostIdHoldingQuotesIsStoredAndFoundAsItself)
{
    PostLockedSQL store;
    const std::string quoted = "12' OR '1'='1";
    ASSERT_TRUE(store.insertPostId(quoted));
    EXPECT_TRUE(store.isExistingByPostId(quoted));
    // Built as text, the condition above would match every row.
    EXPECT_FALSE(store.isExistingByPostId("13"));
    // "12" is the part of the stored id before its first quote; finding it would mean the id had
    // been cut there.
    EXPECT_FALSE(store.isExistingByPostId("12"));
    // This id would close a double-quoted text and drop the table if it became part of the
    // statement. The next check shows that the table and its earlier row are still there.
    EXPECT_TRUE(store.insertPostId("x\"); DROP TABLE POST; --"));
    EXPECT_TRUE(store.isExistingByPostId(quoted));
    EXPECT_EQ(store.sqlPath(), base::documentsFolder() + "/PostLockedSqlite.db");
}

TEST_F(ReplyCacheTest, APageOfIdsIsAnsweredWithTheRecordedOnes)
{
    PostLockedSQL store;
    ASSERT_TRUE(store.insertPostId("7"));
    ASSERT_TRUE(store.insertPostId("12' OR '1'='1"));
    using Ids = std::vector<std::string>;
    using Found = std::unordered_set<std::string>;
    // The answer is a set, so a repeated id counts once: {"7", "8", "7"} gives {"7"}. An empty
    // page gives an empty set, and an id holding quotes is matched as a whole, without pulling in
    // "12".
    const std::pair<Ids, Found> cases[] = {
        {{}, {}},
        {{"8", "9"}, {}},
        {{"7", "8", "7"}, {"7"}},
        {{"12' OR '1'='1", "12", "7"}, {"12' OR '1'='1", "7"}},
    };
    for (const auto& [ids, found] : cases)
        EXPECT_EQ(store.existingPostIds(ids), found) << ids.size();
    // The page's transaction is closed: a write right after it goes through.
    EXPECT_TRUE(store.insertPostId("8"));
    EXPECT_EQ(store.existingPostIds({"8"}), Found{"8"});
}

TEST_F(ReplyCacheTest, ThePurgeKeepsMarksYoungerThanSixtyDays)
{
    PostLockedSQL store;
    ASSERT_TRUE(store.insertPostId("old"));
    // The two marks are put on either side of the limit: at the purge "old" is 2 + 59 = 61 days
    // old and "young" is 59.
    advance(2 * kDay);
    ASSERT_TRUE(store.insertPostId("young"));
    advance(59 * kDay);

    ASSERT_TRUE(store.removeCacher());
    EXPECT_FALSE(store.isExistingByPostId("old")) << "61 days old";
    EXPECT_TRUE(store.isExistingByPostId("young")) << "59 days old";
}

TEST_F(ReplyCacheTest, ASecondMarkOfThePostKeepsItsFirstTime)
{
    PostLockedSQL store;
    ASSERT_TRUE(store.insertPostId("7"));
    advance(30 * kDay);
    // The second mark answers false and must not renew the time. At the purge the first mark is 30
    // + 31 = 61 days old and goes; a renewed one would be 31 days old and stay.
    EXPECT_FALSE(store.insertPostId("7"));
    advance(31 * kDay);
    store.removeCacher();
    EXPECT_FALSE(store.isExistingByPostId("7"));
}

TEST_F(ReplyCacheTest, ChannelListsByCategoryNeedAList)
{
    auto& cacher = HNPShequPindaoKindCacher::sharedManager();
    base::Json reply = {{"ret", 1}, {"list", {{{"id", 3}, {"name", "频道"}}}}};
    ASSERT_TRUE(cacher.insertKindId("12", reply));
    EXPECT_EQ(cacher.queryListByKindId("12"), reply);
    EXPECT_TRUE(base::fileExists(base::documentsFolder() + "/ShequPindaoKindCacher-12"));
    EXPECT_EQ(cacher.queryListByKindId("13"), std::nullopt);

    // The insert accepts these and the query answers nothing for them: an object without a list,
    // one whose "list" is text, and a reply that is an array.
    for (const base::Json& bad : {base::Json{{"ret", 1}}, base::Json{{"list", "x"}}, base::Json::array()}) {
        SCOPED_TRACE(bad.dump());
        ASSERT_TRUE(cacher.insertKindId("14", bad));
        EXPECT_EQ(cacher.queryListByKindId("14"), std::nullopt);
    }
}

TEST_F(ReplyCacheTest, ACategoryIdFromTheServiceStaysInTheDocumentsFolder)
{
    auto& cacher = HNPShequPindaoKindCacher::sharedManager();
    base::Json reply = {{"list", base::Json::array()}};
    // Ids with separators, a bare parent reference and an empty id all have to be stored and found
    // again, not refused.
    for (const char* id : {"../../escape", "a/b", "..", ""}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(cacher.insertKindId(id, reply));
        EXPECT_EQ(cacher.queryListByKindId(id), reply);
        // The name comes from the same class that wrote the file, so the check below looks where
        // the list really went. With no slash in it, the name is one path component and cannot
        // lead to another folder.
        std::string name = HNPShequPindaoKindCacher::fileNameForKindId(id);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_TRUE(base::fileExists(base::documentsFolder() + "/" + name));
    }
    EXPECT_FALSE(base::fileExists(home() + "/escape"));
}

TEST_F(ReplyCacheTest, ArchiverWritesTheObjectUnderItsKey)
{
    std::string path = base::documentsFolder() + "/ulvar.archiver";
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(path, base::Json{{"count", 5}}, "ulvar"));
    // A second write to the same path replaces the object under the key, so the count read back is
    // 6.
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(path, base::Json{{"count", 6}}, "ulvar"));
    EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(path, "ulvar"), (base::Json{{"count", 6}}));
    // The parent folder does not exist, and the archiver reports that by answering false.
    EXPECT_FALSE(ArchiverAndUnarchiver().archiverPath(home() + "/missing/folder/x", 1, "k"));
}

class ShareCounterTest : public CoreServiceTest {
protected:
    static base::Json counters()
    {
        // When there is no archive this gives null, which is not equal to a set of zero counters.
        // A case waiting for zeros therefore cannot pass on a missing file.
        return HNPShareCacher::unarchiveListWithFileName(HNPShareCacher::kFileName).value_or(base::Json());
    }
    std::vector<standin::Request> uploads() { return server().requests("app/update_app_count"); }
    // Answers are handled while the loop turns, so a case has to wait here before it reads what an
    // answer did to the counters.
    void waitForReplies()
    {
        pumpUntil([] { return net::HttpClient::shared().activeCount() == 0; });
    }
};

TEST_F(ShareCounterTest, AShareCreatesTheCountersUploadsThemAndZeroesThemOnSuccess)
{
    // Queued before the share, because `insertList` starts the upload itself.
    server().enqueue("app/update_app_count", standin::Reply::json({{"ret", 1}, {"msg", "ok"}}));
    HNPShareCacher::sharedManager().insertList(22);

    base::Json expected = HNPShareCacher::zeroCounters();
    expected["wx_share"] = "1";
    // Read before the loop turns: the share is already archived by the time `insertList` returns,
    // and the zeroing can only follow the answer.
    EXPECT_EQ(counters(), expected);
    ASSERT_TRUE(pumpUntil([&] { return uploads().size() == 1; }));
    EXPECT_EQ(base::parseJson(uploads()[0].param("str")), expected);
    ASSERT_TRUE(pumpUntil([] { return counters() == HNPShareCacher::zeroCounters(); }));
    waitForReplies();
    EXPECT_EQ(uploads().size(), 1u) << "zeroing uploads nothing";
}

TEST_F(ShareCounterTest, FailedUploadsLetTheCountersGrow)
{
    // A refusal and a dropped connection both count as failures, and neither may clear anything.
    // The first share leaves 1, the second makes it 2, and the second upload carries that 2.
    server().enqueue("app/update_app_count", standin::Reply::json({{"ret", 0}, {"msg", "busy"}}));
    server().enqueue("app/update_app_count", standin::Reply::dropped());
    HNPShareCacher::sharedManager().insertList(22);
    waitForReplies();
    HNPShareCacher::sharedManager().insertList(22);
    waitForReplies();

    EXPECT_EQ(base::stringValue(counters(), "wx_share"), "2");
    ASSERT_EQ(uploads().size(), 2u);
    for (const auto& upload : uploads()) {
        auto sent = base::parseJson(upload.param("str"));
        ASSERT_TRUE(sent);
        // An upload carries the whole set of six counters, not just the one that changed.
        EXPECT_EQ(sent->size(), 6u);
    }
    EXPECT_EQ(base::stringValue(*base::parseJson(uploads()[1].param("str")), "wx_share"), "2");
}

TEST_F(ShareCounterTest, AShareCountedWhileTheUploadIsOnItsWaySurvivesTheAnswer)
{
    // Every share reaches the service exactly once: what the accepted uploads carried plus what is
    // left in the counters is the number of shares.
    struct Case {
        const char* name;
        base::Json secondAnswer;
        // What "wx_share" must hold once both answers are in.
        const char* left;
    } cases[] = {
        {"both uploads accepted", {{"ret", 1}}, "0"},
        {"the second upload refused", {{"ret", 0}, {"msg", "busy"}}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one test, so the counters and the recorded requests are reset, or the
        // first case's uploads would be counted in the second.
        ASSERT_TRUE(HNPShareCacher::archiveListWithDic(HNPShareCacher::zeroCounters()));
        server().clearRequests();
        server().enqueue("app/update_app_count", standin::Reply::json({{"ret", 1}, {"msg", "ok"}}));
        server().enqueue("app/update_app_count", standin::Reply::json(c.secondAnswer));

        // The loop does not turn between the two: the first upload's answer cannot have arrived.
        HNPShareCacher::sharedManager().insertList(22);
        HNPShareCacher::sharedManager().insertList(22);
        EXPECT_EQ(base::stringValue(counters(), "wx_share"), "2");
        ASSERT_TRUE(
            pumpUntil([&] { return uploads().size() == 2 && net::HttpClient::shared().activeCount() == 0; }));

        std::vector<std::string> carried;
        for (const auto& upload : uploads())
            carried.push_back(
                base::stringValue(base::parseJson(upload.param("str")).value_or(nullptr), "wx_share"));
        // Neither upload may carry the total of 2, or the first share would be reported twice.
        // With both accepted, 1 + 1 accounts for the two shares and "0" is left; with the second
        // refused, only 1 is accounted for and "1" stays for a later upload.
        EXPECT_EQ(carried, (std::vector<std::string>{"1", "1"}));
        EXPECT_EQ(base::stringValue(counters(), "wx_share"), c.left);
    }
}

TEST_F(ShareCounterTest, EveryCountedTypeHasItsKeyAndOthersChangeNothing)
{
    // Type 7 has no counter, so the call must not even create an archive of zeros.
    HNPShareCacher::sharedManager().insertList(7);
    EXPECT_FALSE(base::fileExists(base::documentsFolder() + "/HNPShareCacherCount"));

    struct Case {
        long type;
        const char* key;
    } cases[] = {{22, "wx_share"}, {23, "wx_moments_share"}, {24, "qq_share"}, {6, "qq_zone_share"},
        {1, "wb_share"}, {-1, "push_count"}};
    for (const auto& c : cases)
        EXPECT_EQ(HNPShareCacher::keyForType(c.type), c.key);
    EXPECT_EQ(HNPShareCacher::keyForType(0), std::nullopt);
}

} // namespace
} // namespace velmora::test
