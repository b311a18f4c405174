/*
 * Checks the followed-channel record kept on the device: its file format, the follow and unfollow
 * rules, and the order for display. Changes go through PindaoCacher, which answers from memory and
 * writes an archive file whose path PindaoFocusSQL derives from the uid. The tests therefore
 * compare the cacher's answer with the file itself. The current identity is the stored phone_uid,
 * so changing it switches to another record. A test that writes the file directly must reset the
 * cacher afterwards, or the old content would still be answered.
 */
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"

#include "core/store/SQLDataBase.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"
#include "base/KeyedArchive.h"

#include <functional>
#include <vector>

using namespace velmora::test;

namespace followed_record_test {

constexpr const char* kKind = PindaoCacher::kPindaoFocusKind;

// Unwraps the parse result without a check, so the literals passed in must be valid JSON.
base::Json json(const char* text)
{
    return base::parseJson(text).value();
}

class FollowedRecordTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        logIn("20001");
    }

    // Switching identity means rewriting phone_uid; the cacher is not told, so the tests also show
    // that it notices the new value by itself.
    static void logIn(const char* uid)
    {
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue(uid, "phone_uid"));
    }

    // Writes the file behind the cacher's back, so the next launch reads it.
    static void store(const std::string& uid, const base::Json& record)
    {
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(
            record, PindaoFocusSQL::pathForUidForTesting(uid), "PindaoFocus"));
        // Drops what the cacher holds in memory; without this the record just written would not be
        // read.
        PindaoCacher::resetForTesting();
    }

    // Reads the archive without going through the cacher, so a change that reached memory but not
    // the disk shows up as a difference.
    static std::optional<base::Json> fileRecord(const std::string& uid)
    {
        return base::KeyedArchive::unarchiveObjectWithFile(
            PindaoFocusSQL::pathForUidForTesting(uid), "PindaoFocus");
    }

    // Follows without a LongItem, which selects the short form of five keys: id, kind, title,
    // img_id and desc. The missing description is stored as "", and the result is false when the
    // follow is refused.
    static bool followShort(const base::Json& id)
    {
        return PindaoCacher::focusPindao("频道", kKind, id, 7, std::nullopt);
    }
};

TEST_F(FollowedRecordTest, IsFocusedMatchesKindAndTheTextFormOfTheId)
{
    // Id 12 is a number and 13 is text, yet both must be found by text. The last three entries are
    // an item that is no object, one without an id and one whose kind is a number; the lookup has
    // to pass over them.
    store("20001", json(R"({"ret":"1","list":[
        {"id":12,"kind":"drunmel_pd","title":"数字"},
        {"id":"13","kind":"drunmel_pd","title":"文字"},
        {"id":"14","kind":"other","title":"别的"},
        "not an item", {"kind":"drunmel_pd"}, {"id":15,"kind":7}]})"));
    struct Case {
        const char* kind;
        const char* id;
        bool focused;
    };
    // Ids are compared as text, not by value, so "012" does not find 12. The kind must be text on
    // both sides: the item with the number 7 as its kind is not found by "7".
    const Case cases[] = {
        {"drunmel_pd", "12", true},
        {"drunmel_pd", "13", true},
        {"drunmel_pd", "14", false},
        {"other", "14", true},
        {"drunmel_pd", "012", false},
        {"drunmel_pd", "", false},
        {"drunmel_pd", "15", false},
        {"7", "15", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.id);
        EXPECT_EQ(PindaoCacher::isFocused(c.kind, c.id), c.focused);
    }

    // Another identity reads its own file.
    logIn("20002");
    // The second identity has no file yet, so its list is nullopt, which differs from the empty
    // array of a record that lost its last item.
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "12"));
    EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);
}

TEST_F(FollowedRecordTest, ARecordCountsOnlyWithAListArray)
{
    // The four shapes are a list that is an object, a missing list, an array at the top and plain
    // text at the top. Each parses and can be archived, but none counts as a record.
    for (const char* text :
        {R"({"ret":"1","list":{"id":12}})", R"({"ret":"1"})", R"([{"id":12}])", R"("list")"}) {
        SCOPED_TRACE(text);
        store("20001", json(text));
        EXPECT_EQ(PindaoFocusSQL().queryListByUid("20001"), std::nullopt);
        EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);
        EXPECT_FALSE(PindaoCacher::isFocused(kKind, "12"));
        EXPECT_FALSE(PindaoCacher::unfocusPindao(kKind, "12"));
    }
    // Here the file is not an archive at all, and the answer is the same as for a record with the
    // wrong shape.
    ASSERT_TRUE(base::writeFileAtomically(PindaoFocusSQL::pathForUidForTesting("20001"), "damaged"));
    PindaoCacher::resetForTesting();
    EXPECT_EQ(PindaoFocusSQL().queryListByUid("20001"), std::nullopt);
    EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);

    // The next follow over a malformed record starts a fresh one.
    store("20001", json(R"({"ret":"1","list":{"id":12}})"));
    EXPECT_TRUE(followShort(30));
    // Nothing of the malformed record's list is carried over: the new list holds just the short
    // item for 30.
    EXPECT_EQ(fileRecord("20001"),
        json(R"({"list":[{"id":30,"kind":"drunmel_pd","title":"频道","img_id":7,"desc":""}],"ret":"1"})"));

    // The uid is put into the path by its numeric value, so "0020001" and "20001" share one file.
    EXPECT_EQ(
        PindaoFocusSQL::pathForUidForTesting("0020001"), base::documentsFolder() + "/PindaoFocus-20001");
    EXPECT_TRUE(PindaoFocusSQL().isFileExist(PindaoFocusSQL::pathForUidForTesting("20001")));
    EXPECT_FALSE(PindaoFocusSQL().isFileExist(PindaoFocusSQL::pathForUidForTesting("20002")));
}

// Each step runs on the record the steps before it left; `list` is the list on disk afterwards.
TEST_F(FollowedRecordTest, RecordOperationsKeepTheFormatRules)
{
    // The starting record differs from what the cacher writes itself: ret is "9", id and img_id
    // are text, and there is an extra key. That shows which of these survive a change. The item of
    // kind "other" shares the list but is not a followed channel of the tested kind.
    store("20001", json(R"({"ret":"9","list":[
        {"id":"12","kind":"drunmel_pd","title":"文字","img_id":"3","extra":true},
        {"id":40,"kind":"other","title":"别的"}]})"));
    using LongItem = PindaoCacher::LongItem;
    struct Step {
        const char* what;
        std::function<bool()> run;
        bool result;
        const char* list;
    };
    const char* const start = R"([{"id":"12","kind":"drunmel_pd","title":"文字","img_id":"3","extra":true},
        {"id":40,"kind":"other","title":"别的"}])";
    const char* const withShort
        = R"([{"id":"12","kind":"drunmel_pd","title":"文字","img_id":"3","extra":true},
        {"id":40,"kind":"other","title":"别的"},
        {"id":30,"kind":"drunmel_pd","title":"频道","img_id":7,"desc":""}])";
    // Channel 12 leaves the front and returns at the end as a newly built item: the id is now a
    // number, the extra key is gone, the null image id became 0 and setTop became top_pindao 1.
    // The items of 40 and 30 keep their content and order.
    const char* const moved = R"([{"id":40,"kind":"other","title":"别的"},
        {"id":30,"kind":"drunmel_pd","title":"频道","img_id":7,"desc":""},
        {"id":12,"kind":"drunmel_pd","title":"新名","img_id":0,"desc":"简介","top_pindao":1,"newPostDesc":"",
         "create_time":0,"unread_cnt":"","post_num":"","newImageID":""}])";
    // An id must have a numeric value other than 0, so 0, "0", "00", "abc" and null are refused
    // and leave the list as it was. A short follow also refuses a channel already in the list,
    // where the number 12 matches the stored text "12". A long follow replaces that item instead.
    // The id is stored in the type it was passed in, which is why the last step leaves "30" as
    // text. Unfollowing "40" fails because that item has the kind "other".
    const Step steps[] = {
        {"short follow of id 0", [] { return followShort(0); }, false, start},
        {"short follow of text 0", [] { return followShort("0"); }, false, start},
        {"short follow of a text without a number", [] { return followShort("abc"); }, false, start},
        {"short follow of a followed channel (number against text)", [] { return followShort(12); }, false,
            start},
        {"short follow appends five keys", [] { return followShort(30); }, true, withShort},
        {"long follow without an id",
            [] { return PindaoCacher::focusPindao("x", kKind, nullptr, 1, "", {}); }, false, withShort},
        {"long follow of id 0", [] { return PindaoCacher::focusPindao("x", kKind, "00", 1, "", {}); }, false,
            withShort},
        {"long follow replaces and moves to the end",
            [] {
                return PindaoCacher::focusPindao(
                    "新名", kKind, 12, nullptr, "简介", LongItem{.setTop = true});
            },
            true, moved},
        {"unfollow of another kind's id", [] { return PindaoCacher::unfocusPindao(kKind, "40"); }, false,
            moved},
        {"long follow of a short item by its id text",
            [] { return PindaoCacher::focusPindao("again", std::string(kKind), "30", 1, std::nullopt, {}); },
            true,
            R"([{"id":40,"kind":"other","title":"别的"},
            {"id":12,"kind":"drunmel_pd","title":"新名","img_id":0,"desc":"简介","top_pindao":1,"newPostDesc":"",
             "create_time":0,"unread_cnt":"","post_num":"","newImageID":""},
            {"id":"30","kind":"drunmel_pd","title":"again","img_id":1,"desc":"","top_pindao":0,"newPostDesc":"",
             "create_time":0,"unread_cnt":"","post_num":"","newImageID":""}])"},
    };
    // The steps depend on their order, so a failing step usually makes the later ones fail too;
    // the trace names the step to look at first.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.run(), step.result);
        const base::Json expected = json(step.list);
        EXPECT_EQ(PindaoCacher::getPindaoList(), expected);
        // What memory answers is what the file holds.
        const std::optional<base::Json> file = fileRecord("20001");
        // Stops here if the file cannot be read, because the next line dereferences the result.
        ASSERT_TRUE(file);
        EXPECT_EQ((*file)["list"], expected);
    }
    // The record began with ret "9"; writing it set "1".
    EXPECT_EQ((*fileRecord("20001"))["ret"], "1");
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "30"));
}

// The followed page's list takes the place of the followed channels, each in the long form; a channel
// listed twice keeps its last entry, in that entry's place.
TEST_F(FollowedRecordTest, TheServiceListReplacesTheFollowedChannels)
{
    store("20001", json(R"({"ret":"1","list":[
        {"id":40,"kind":"other","title":"别的"},{"id":12,"kind":"drunmel_pd","title":"旧"}]})"));
    // Channel 5 comes twice, so its first entry is dropped and "again" stands after 6. The plain
    // text and id 0 are skipped. Channel 6 tests the conversions: the text "8" gives img_id 8 and
    // newImageID "8", unread_cnt 3 becomes "3", and the description is repeated as newPostDesc.
    // Channel 7 has just an id and gets the defaults.
    const base::Json list = json(R"([
        {"id":"5","title":"first"},
        {"id":6,"title":null,"img_id":"8","desc":"新帖","top_pindao":"1","create_time":"1767225600",
         "unread_cnt":3,"post_num":"13"},
        "not an item",{"id":0,"title":"zero"},
        {"id":"5","title":"again"},
        {"id":7}])");
    ASSERT_TRUE(PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), list));
    // Item 40 stays in front because its kind is not the followed one, while channel 12 is gone
    // because the service did not list it.
    const base::Json expected = json(R"([{"id":40,"kind":"other","title":"别的"},
        {"id":6,"kind":"drunmel_pd","title":"","img_id":8,"desc":"新帖","top_pindao":1,"newPostDesc":"新帖",
         "create_time":1767225600,"unread_cnt":"3","post_num":"13","newImageID":"8"},
        {"id":5,"kind":"drunmel_pd","title":"again","img_id":0,"desc":"","top_pindao":0,"newPostDesc":"",
         "create_time":0,"unread_cnt":"","post_num":"","newImageID":""},
        {"id":7,"kind":"drunmel_pd","title":"","img_id":0,"desc":"","top_pindao":0,"newPostDesc":"",
         "create_time":0,"unread_cnt":"","post_num":"","newImageID":""}])");
    EXPECT_EQ(PindaoCacher::getPindaoList(), expected);
    EXPECT_EQ((*fileRecord("20001"))["list"], expected);
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "12"));
    for (const char* id : {"5", "6", "7"})
        EXPECT_TRUE(PindaoCacher::isFocused(kKind, id)) << id;
}

TEST_F(FollowedRecordTest, TwoItemsOfOneChannelLeaveWithOneUnfollowEach)
{
    // The same channel is stored once with a number and once with text as its id. Both match "5",
    // so an unfollow has to stop after the first match.
    store("20001", json(R"({"ret":"1","list":[
        {"id":5,"kind":"drunmel_pd","title":"first"},{"id":"5","kind":"drunmel_pd","title":"second"}]})"));
    EXPECT_TRUE(PindaoCacher::unfocusPindao(kKind, "5"));
    EXPECT_EQ(PindaoCacher::getPindaoList(), json(R"([{"id":"5","kind":"drunmel_pd","title":"second"}])"));
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "5"));
    EXPECT_TRUE(PindaoCacher::unfocusPindao(kKind, "5"));
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "5"));
    EXPECT_FALSE(PindaoCacher::unfocusPindao(kKind, "5"));
    // Removing the last item leaves an empty list, not a missing record.
    EXPECT_EQ(PindaoCacher::getPindaoList(), base::Json::array());
}

TEST_F(FollowedRecordTest, EachIdentityHasItsRecordAndItsUnsentMark)
{
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
    EXPECT_FALSE(followShort(0));
    // The refused follow must not set the mark, or an upload would seem to be due for a record
    // that did not change.
    EXPECT_FALSE(PindaoCacher::hasUnsentChange()) << "a refused follow changes nothing";
    ASSERT_TRUE(followShort(12));
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());

    logIn("20002");
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "12"));
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
    ASSERT_TRUE(followShort(13));

    logIn("20001");
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "12"));
    // Channel 13 was followed under 20002 and must not show up in the record of 20001.
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "13"));

    // A visitor without any id and an id that is no number share the file of identity 0.
    for (const char* uid : {"0", "abc"}) {
        SCOPED_TRACE(uid);
        logIn(uid);
        EXPECT_EQ(PindaoFocusSQL::pathForUidForTesting(uid), base::documentsFolder() + "/PindaoFocus-0");
    }
    // The loop left "abc" as the identity, so this follow is written under it and then read back
    // under "0".
    ASSERT_TRUE(followShort(14));
    logIn("0");
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "14"));

    // The marks outlive the process.
    restartProcess();
    logIn("20001");
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "12"));
    // This identity has followed nothing, so a mark here would have come from one of the others.
    logIn("20003");
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
}

TEST_F(FollowedRecordTest, AFailedWriteKeepsTheRecordAndReportsIt)
{
    ASSERT_TRUE(followShort(12));
    // Makes atomic writes report failure until the hook is removed, as on a device that cannot
    // store the file.
    base::setAtomicWriteHookForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(followShort(13));
    EXPECT_FALSE(PindaoCacher::unfocusPindao(kKind, "12"));
    EXPECT_FALSE(PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), base::Json::array()));
    // The hook has to go before the end, since it would make later writes fail as well.
    base::setAtomicWriteHookForTesting(nullptr);
    // The changes were refused as a whole: memory still shows the state before them, not one that
    // the file does not hold.
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "12"));
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "13"));
    // Forces a read from the file, which must still hold the record from before the failed writes.
    PindaoCacher::resetForTesting();
    EXPECT_EQ(PindaoCacher::getPindaoList(),
        json(R"([{"id":12,"kind":"drunmel_pd","title":"频道","img_id":7,"desc":""}])"));
}

// displayOrder returns positions in the given list and leaves the list itself alone. Pinned items
// come first, then the newer create_time, and equal items keep their order.
TEST_F(FollowedRecordTest, DisplayOrderPutsPinnedFirstThenNewest)
{
    struct Case {
        const char* what;
        const char* list;
        std::vector<std::size_t> order;
    };
    // In the first case items 1 and 3 are pinned with the times 1 and 7, so 3 comes before 1; of
    // the others, 9 comes before 5, which gives 3, 1, 2, 0. Text such as "7" counts as a number.
    // In the second case the times are 0, 0, -1 and 0, so item 2 goes last. Items that are no
    // objects stay in the result as unpinned with time 0, as does one whose top_pindao is a list,
    // while true counts as pinned.
    const Case cases[] = {
        {"pinned first, newest first in each group",
            R"([{"create_time":5},{"top_pindao":1,"create_time":1},{"create_time":9},
                {"top_pindao":"1","create_time":"7"}])",
            {3, 1, 2, 0}},
        {"ties keep list order; missing time is 0", R"([{"id":1},{"create_time":0},{"create_time":-1},{}])",
            {0, 1, 3, 2}},
        {"hostile items", R"([null,"x",{"top_pindao":[1],"create_time":{}},{"top_pindao":true}])",
            {3, 0, 1, 2}},
        {"empty", "[]", {}},
        {"not a list", R"({"list":[]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PindaoCacher::displayOrder(json(c.list)), c.order);
    }
}

} // namespace followed_record_test
