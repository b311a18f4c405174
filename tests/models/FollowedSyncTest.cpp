#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"

#include "core/app/NotifyNames.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"

#include "support/ServiceTest.h"

#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"

#include <cstdlib>
#include <functional>
#include <vector>

using namespace velmora::test;

namespace followed_sync_test {

constexpr const char* kKind = PindaoCacher::kPindaoFocusKind;
constexpr const char* kUpload = "pindao/save_user_pindaolist";
constexpr const char* kDownload = "pindao/user_pindaolist";

base::Json json(const char* text)
{
    return base::parseJson(text).value();
}

// Runs as member 20001 against a server that acknowledges uploads, and counts login status
// notifications, which the cacher posts after an upload was answered.
class FollowedSyncTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        logIn("20001");
        // This is the standing answer to uploads. A reply queued with enqueue goes out first, for
        // one request, and later uploads are acknowledged again.
        server().on(kUpload, [](const standin::Request&) { return standin::Reply::json({{"ret", 1}}); });
        watchLoginStatus();
    }

    void restartProcess() override
    {
        ServiceTest::restartProcess();
        // Registers the observer again after the restart, so notifications of the new launch are
        // counted too.
        watchLoginStatus();
    }

    void watchLoginStatus()
    {
        loginStatus_ = base::NotificationCenter::defaultCenter().addObserver(
            NotifyNames::kUserLoginStatus, [this](const base::Notification& note) {
                ++notified;
                // The notification must come without data.
                EXPECT_TRUE(note.userInfo.is_null());
            });
    }

    static void logIn(const char* uid)
    {
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue(uid, "phone_uid"));
    }

    static void store(const base::Json& record)
    {
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(
            record, PindaoFocusSQL::pathForUidForTesting("20001"), "PindaoFocus"));
        // Makes the cacher read the file just written instead of answering from memory.
        PindaoCacher::resetForTesting();
    }

    // Makes a short follow, which is refused for a channel already in the record, so the tests
    // pass a new id for each change.
    static bool follow(long long id)
    {
        return PindaoCacher::focusPindao("频道" + std::to_string(id), kKind, id, 7, std::nullopt);
    }

    std::vector<standin::Request> uploads() { return server().requests(kUpload); }
    // The record an upload carried.
    base::Json uploaded(std::size_t index)
    {
        // The list parameter is JSON text that holds a whole record. A missing upload or text that
        // does not parse gives null, so a comparison fails with a readable difference.
        std::vector<standin::Request> sent = uploads();
        return index < sent.size() ? base::parseJson(sent[index].param("list")).value_or(nullptr) : nullptr;
    }
    // Waits for the upload number `count` and its answer.
    void awaitUpload(std::size_t count)
    {
        // Waits for at least this many uploads, so one too many goes unnoticed here; tests that
        // care check the exact number themselves.
        ASSERT_TRUE(pumpUntil([&] { return uploads().size() >= count; }));
        waitUntilIdle();
    }
    bool followedInUpload(std::size_t index, const char* id)
    {
        const base::Json record = uploaded(index);
        for (const base::Json& item : record["list"]) {
            // Compares the text form, so an id sent as the number 11 matches "11".
            if (base::stringValue(item, "id") == id)
                return true;
        }
        return false;
    }

    // Counts since the start of the test unless the test sets it back to 0.
    int notified = 0;

private:
    base::ObserverToken loginStatus_;
};

// The standin's "ret" 1 answers by default; an upload is observed by what the stand-in received.
TEST_F(FollowedSyncTest, ThreeFollowsMakeOneUploadThirtySecondsAfterTheFirst)
{
    // The follows come at 0, 10 and 20 seconds and each asks for an upload. The later requests
    // must not move the deadline: at 29.9 seconds nothing has been sent.
    ASSERT_TRUE(follow(11));
    PindaoCacher::forceSaveToNetwork();
    advance(10);
    ASSERT_TRUE(follow(12));
    PindaoCacher::forceSaveToNetwork();
    advance(10);
    ASSERT_TRUE(follow(13));
    PindaoCacher::forceSaveToNetwork();
    advance(9.9);
    waitUntilIdle();
    EXPECT_TRUE(uploads().empty());

    // Completes the thirty seconds since the first request.
    advance(0.1);
    awaitUpload(1);
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].method, "POST");
    EXPECT_EQ(uploads()[0].param("uid"), "20001");
    // The upload carries the record as it is when it is sent, so it includes the follows made
    // after the first request.
    EXPECT_TRUE(followedInUpload(0, "11") && followedInUpload(0, "12") && followedInUpload(0, "13"));
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
    EXPECT_EQ(notified, 1);

    // Goes well past the times when the second and third requests would have fallen due, to show
    // that they started no timers of their own.
    advance(120);
    waitUntilIdle();
    EXPECT_EQ(uploads().size(), 1u);

    // The next change schedules an upload of its own.
    ASSERT_TRUE(PindaoCacher::unfocusPindao(kKind, "12"));
    PindaoCacher::forceSaveToNetwork();
    advance(30);
    awaitUpload(2);
    EXPECT_FALSE(followedInUpload(1, "12"));
}

TEST_F(FollowedSyncTest, TheUploadCarriesEveryItemWithItsNewImageAsImageId)
{
    // A filled newImageID takes the place of img_id in the upload, also for an item without an
    // img_id and for one of another kind. An empty or null newImageID leaves img_id alone, so 13
    // and 15 go out unchanged.
    const base::Json record = json(R"({"ret":"1","list":[
        {"id":1,"kind":"drunmel_pd","title":"short","img_id":5,"desc":""},
        {"id":2,"kind":"drunmel_pd","title":"long","img_id":12,"desc":"","top_pindao":1,"newImageID":"120"},
        {"id":"3","kind":"drunmel_pd","title":"empty new image","img_id":13,"newImageID":""},
        {"id":4,"kind":"drunmel_pd","title":"no image id","newImageID":"140"},
        {"id":5,"kind":"drunmel_pd","title":"null new image","img_id":15,"newImageID":null},
        {"id":6,"kind":"other","img_id":16,"newImageID":"160"}]})");
    store(record);
    // Sends without the thirty seconds of delay, so the clock is not moved here.
    PindaoCacher::uploadToNetwork();
    awaitUpload(1);
    const base::Json sent = uploaded(0);
    // The checks below index into the record, so the test stops if the upload did not carry one.
    ASSERT_TRUE(sent.is_object()) << uploads()[0].param("list");
    EXPECT_EQ(sent["ret"], "1");
    const base::Json expectedImages = json(R"([5, "120", 13, "140", 15, "160"])");
    ASSERT_EQ(sent["list"].size(), expectedImages.size());
    for (std::size_t i = 0; i < expectedImages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent["list"][i]["img_id"], expectedImages[i]);
        // Ids go out in the type they were stored in: the third stays the text "3".
        EXPECT_EQ(sent["list"][i]["id"], record["list"][i]["id"]);
    }
    // The record on the device keeps its own values.
    EXPECT_EQ(PindaoFocusSQL().queryListByUid("20001"), record);
}

// When the thirty seconds end and there is nothing that may be sent, the cacher must forget the
// pending request. If it still counted as pending, the next forceSaveToNetwork would start no
// timer and the member's changes would stay on the device.
TEST_F(FollowedSyncTest, AnUploadThatCannotBeSentClearsTheCounter)
{
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> fixIt;
    };
    // No upload is possible without a record, for identity 0 even when it has follows, or for a
    // record whose ret is "0". The repair in the last case is a plain follow, because writing the
    // record sets ret to "1".
    const Case cases[] = {
        {"no record", [] {}, [] { ASSERT_TRUE(follow(21)); }},
        {"identity 0",
            [] {
                logIn("0");
                ASSERT_TRUE(follow(31));
            },
            [] { logIn("20001"); }},
        {"record refused by its ret",
            [] { store(json(R"({"ret":"0","list":[{"id":1,"kind":"drunmel_pd"}]})")); },
            [] { ASSERT_TRUE(follow(22)); }},
    };
    std::size_t expectedUploads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        PindaoCacher::forceSaveToNetwork();
        advance(30);
        waitUntilIdle();
        // The number is still that of the earlier cases, so the blocked attempt sent nothing.
        EXPECT_EQ(uploads().size(), expectedUploads);

        c.fixIt();
        // This second request is the real check: it must start a new delay although the first one
        // ended without an upload.
        PindaoCacher::forceSaveToNetwork();
        advance(30);
        awaitUpload(++expectedUploads);
        EXPECT_EQ(uploads().size(), expectedUploads);
    }
}

TEST_F(FollowedSyncTest, OnlyAnAcknowledgedUploadOfTheLatestChangeClearsTheMark)
{
    struct Case {
        const char* what;
        standin::Reply reply;
        bool changeWhileSending;
        bool markCleared;
        int notifications;
    };
    // An acknowledgement is a ret such as 1 or the text "2"; 0 or no ret is a refusal. A refusal
    // still notifies, because the service did answer in JSON, whereas an HTML page, a status of
    // 500 and a dropped connection do not. In the last case the service acknowledged a record that
    // is already out of date, so the mark has to stay.
    const Case cases[] = {
        {"acknowledged", standin::Reply::json({{"ret", 1}}), false, true, 1},
        {"acknowledged with a text", standin::Reply::json({{"ret", "2"}}), false, true, 1},
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), false, false, 1},
        {"refused without ret", standin::Reply::json({{"msg", "x"}}), false, false, 1},
        {"not JSON", standin::Reply::text("oops", "text/html"), false, false, 0},
        {"server error", standin::Reply::json({{"ret", 1}}, 500), false, false, 0},
        {"dropped", standin::Reply::dropped(), false, false, 0},
        {"acknowledged but changed since", standin::Reply::json({{"ret", 1}}), true, false, 1},
    };
    long long id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notified = 0;
        // Sets the mark, so that a cleared one can be told from one that was not there.
        ASSERT_TRUE(follow(++id));
        server().enqueue(kUpload, c.reply);
        const std::size_t before = uploads().size();
        PindaoCacher::uploadToNetwork();
        // The follow comes after the upload was started and before its answer is handled, so the
        // record sent does not contain it.
        if (c.changeWhileSending) {
            ASSERT_TRUE(follow(++id));
        }
        awaitUpload(before + 1);
        EXPECT_EQ(PindaoCacher::hasUnsentChange(), !c.markCleared);
        EXPECT_EQ(notified, c.notifications);
        // A failed upload is not tried again by itself.
        advance(60);
        waitUntilIdle();
        // The follow made during sending does not start an upload by itself either; that takes
        // forceSaveToNetwork, uploadToNetwork or a refused service list.
        EXPECT_EQ(uploads().size(), before + 1);
        // Start the next case clean.
        PindaoCacher::uploadToNetwork();
        // The queued reply is used up, so the standing acknowledgement answers and clears the mark
        // for the next case.
        awaitUpload(before + 2);
        ASSERT_FALSE(PindaoCacher::hasUnsentChange());
    }
}

// What happens between asking for a service list and its answer decides whether the list applies.
TEST_F(FollowedSyncTest, AServiceListAppliesOnlyWhenNothingHappenedSinceItWasAskedFor)
{
    const base::Json serviceList = json(R"([{"id":"50","title":"服务","img_id":"9","create_time":"100"}])");
    struct Case {
        const char* what;
        std::function<void()> between;
        bool applies;
        bool uploadScheduled;
        const char* keptFollow; // a follow that must still be there, or ""
    };
    // A pin changes a channel that is already followed, and an upload changes nothing on the
    // device, yet both make the ticket stale. Apart from the change of identity, a refused list
    // schedules an upload, so that the service learns the device's state. After a change of
    // identity the list belongs to another member, and there is nothing to send.
    const Case cases[] = {
        {"nothing", [] {}, true, false, ""},
        {"a follow", [] { ASSERT_TRUE(follow(60)); }, false, true, "60"},
        {"an unfollow", [] { ASSERT_TRUE(PindaoCacher::unfocusPindao(kKind, "40")); }, false, true, ""},
        {"a pin",
            [] {
                ASSERT_TRUE(PindaoCacher::focusPindao(
                    "固定", std::string(kKind), 40, 1, std::nullopt, PindaoCacher::LongItem{.setTop = true}));
            },
            false, true, "40"},
        {"an upload", [] { PindaoCacher::uploadToNetwork(); }, false, true, "40"},
        {"a change of identity", [] { logIn("20002"); }, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logIn("20001");
        // Item 8 has another kind, so it must survive whether the list is applied or not.
        store(
            json(R"({"ret":"1","list":[{"id":40,"kind":"drunmel_pd","title":"本地"},{"id":8,"kind":"x"}]})"));
        server().clearRequests();
        // The ticket stands for the moment the list was asked for; what runs between here and
        // applyServiceList is what the case tests.
        const PindaoCacher::ListTicket ticket = PindaoCacher::serviceListTicket();
        c.between();
        EXPECT_EQ(PindaoCacher::applyServiceList(ticket, serviceList), c.applies);
        // Returns to the first member, whose record the checks below are about; the last case had
        // switched to 20002.
        logIn("20001");
        EXPECT_EQ(PindaoCacher::isFocused(kKind, "50"), c.applies);
        if (*c.keptFollow) {
            EXPECT_TRUE(PindaoCacher::isFocused(kKind, c.keptFollow));
        }
        EXPECT_TRUE(PindaoCacher::isFocused("x", "8"));

        waitUntilIdle();
        // The case with an upload has already sent one at once. Counting it here leaves the
        // scheduled upload as the difference after thirty seconds.
        const std::size_t direct = uploads().size();
        advance(30);
        waitUntilIdle();
        EXPECT_EQ(uploads().size() - direct, c.uploadScheduled ? 1u : 0u);
    }
}

// The race: a list that does not know of a new follow answers first; the follow stays, is uploaded,
// and the list asked for after the acknowledgement applies.
TEST_F(FollowedSyncTest, AStaleListNeverWipesOutAnUnsentChange)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool restart;
        const char* staleList;
        const char* freshList;
    };
    // The stale list lacks the new follow or still has the channel that was unfollowed; the fresh
    // list is what the service would answer once it has the upload. The third case puts a new
    // launch between the change and the list, so the mark must come from storage.
    const Case cases[] = {
        {"follow", [] { ASSERT_TRUE(follow(70)); }, false, R"([{"id":40}])", R"([{"id":40},{"id":70}])"},
        {"unfollow", [] { ASSERT_TRUE(PindaoCacher::unfocusPindao(kKind, "40")); }, false,
            R"([{"id":40},{"id":71}])", R"([{"id":71}])"},
        {"follow, then a new launch", [] { ASSERT_TRUE(follow(72)); }, true, R"([{"id":40}])",
            R"([{"id":40},{"id":72}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(json(R"({"ret":"1","list":[{"id":40,"kind":"drunmel_pd","title":"本地"}]})"));
        server().clearRequests();
        c.change();
        if (c.restart) {
            restartProcess();
            logIn("20001");
            ASSERT_TRUE(PindaoCacher::hasUnsentChange()) << "the mark is read back";
        }
        const base::Json before = PindaoCacher::getPindaoList().value();
        // The ticket is taken after the change, so nothing happened since; it is the unsent mark
        // that refuses the list.
        EXPECT_FALSE(PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), json(c.staleList)));
        EXPECT_EQ(PindaoCacher::getPindaoList(), before);

        // No test line asked for this upload: the refused list scheduled it.
        advance(30);
        awaitUpload(1);
        // The items have no newImageID, so the list sent equals the stored one.
        EXPECT_EQ(uploaded(0)["list"], before);
        EXPECT_FALSE(PindaoCacher::hasUnsentChange());

        // With the change acknowledged, the same kind of ticket is accepted.
        EXPECT_TRUE(PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), json(c.freshList)));
        std::vector<std::string> ids;
        const base::Json list = PindaoCacher::getPindaoList().value();
        for (const base::Json& item : list)
            ids.push_back(base::stringValue(item, "id"));
        std::vector<std::string> expected;
        for (const base::Json& item : json(c.freshList))
            expected.push_back(base::stringValue(item, "id"));
        // The order is compared too, because the applied channels follow the order of the service
        // list.
        EXPECT_EQ(ids, expected);
    }
}

TEST_F(FollowedSyncTest, AServiceListReplacesTheFollowedItemsInTheLongForm)
{
    // Channels 1 and 3 will be replaced. Item 2 has another kind and "junk" is no item at all;
    // both stay, in front of the new channels.
    store(json(R"({"ret":"1","list":[{"id":1,"kind":"drunmel_pd","title":"旧"},{"id":2,"kind":"other"},
        {"id":3,"kind":"drunmel_pd"},"junk"]})"));
    // Entries without a usable id are skipped. Channel 8 has values of the wrong kind, which
    // become defaults, except that the number 7 is taken as the description "7". Channel 9 comes
    // twice: the later entry wins as a whole, so nothing of the first one's image, description or
    // pin is merged into it.
    const base::Json list = json(R"([
        {"id":"9","title":"九","img_id":"90","desc":"说明","top_pindao":"1","create_time":"1700000000",
         "unread_cnt":3,"post_num":"12","uid":"20001"},
        {"id":"0","title":"无"}, {"title":"no id"}, "junk", 5, null, [1],
        {"id":8,"title":null,"img_id":null,"desc":7,"top_pindao":[1],"create_time":{}},
        {"id":"9","title":"九again"}])");
    ASSERT_TRUE(PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), list));
    EXPECT_EQ(PindaoCacher::getPindaoList(), json(R"([{"id":2,"kind":"other"},"junk",
        {"id":8,"kind":"drunmel_pd","title":"","img_id":0,"desc":"7","top_pindao":0,"newPostDesc":"7",
         "create_time":0,"unread_cnt":"","post_num":"","newImageID":""},
        {"id":9,"kind":"drunmel_pd","title":"九again","img_id":0,"desc":"","top_pindao":0,"newPostDesc":"",
         "create_time":0,"unread_cnt":"","post_num":"","newImageID":""}])"));

    // Applies the first entry alone, so its conversions can be seen: the text "90" gives img_id 90
    // and newImageID "90", create_time becomes a number and unread_cnt 3 becomes text. Its uid is
    // not stored, and channel 8 is gone because this list does not have it.
    ASSERT_TRUE(
        PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), base::Json::array({list[0]})));
    EXPECT_EQ(PindaoCacher::getPindaoList(), json(R"([{"id":2,"kind":"other"},"junk",
        {"id":9,"kind":"drunmel_pd","title":"九","img_id":90,"desc":"说明","top_pindao":1,"newPostDesc":"说明",
         "create_time":1700000000,"unread_cnt":"3","post_num":"12","newImageID":"90"}])"));
    // A service list is no local change: nothing to upload.
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());

    // What is not a list, or a list whose entries hold no followed channel, changes nothing.
    for (const char* notAList : {R"({"list":[]})", "null", R"("[]")", "[1,2,3]", R"([{"id":0},{"id":-4}])"}) {
        SCOPED_TRACE(notAList);
        // The ticket is new and nothing is unsent, so the refusal comes from the content. An id of
        // 0 or -4 names no channel.
        EXPECT_FALSE(PindaoCacher::applyServiceList(PindaoCacher::serviceListTicket(), json(notAList)));
        EXPECT_TRUE(PindaoCacher::isFocused(kKind, "9"));
    }
}

TEST_F(FollowedSyncTest, ADownloadReplacesTheRecordOnlyWithARecord)
{
    const char* const local = R"({"ret":"1","list":[{"id":40,"kind":"drunmel_pd","title":"本地"}]})";
    // The downloaded record is taken over as it is: ret stays "3", the id stays text and unknown
    // keys such as zz are kept. This differs from a service list, whose entries are rebuilt.
    const char* const remote
        = R"({"list":[{"id":"41","kind":"drunmel_pd","title":"远端","zz":1,"aa":2}],"ret":"3"})";
    struct Case {
        const char* what;
        standin::Reply reply;
        bool called;
        const char* version; // "pdlist-ver" afterwards, "" for none
        const char* record;
    };
    // The record is replaced only if list is JSON text of an object with a list array; an array
    // sent directly is not accepted. The version is a separate matter: with an accepted ret it is
    // stored even when the list is unusable, as with 7 and 9, and the callback runs. Without an
    // accepted ret, or without a usable answer, neither happens. A ret sent as the text "1" is
    // accepted, and a null ver stores nothing.
    const Case cases[] = {
        {"no list", standin::Reply::json({{"ret", 1}, {"ver", 7}}), true, "7", local},
        {"a record", standin::Reply::json({{"ret", 1}, {"ver", "8"}, {"list", remote}}), true, "8", remote},
        {"a null list", standin::Reply::json(json(R"({"ret":1,"ver":9,"list":null})")), true, "9", local},
        {"a bare array", standin::Reply::json({{"ret", 1}, {"ver", 10}, {"list", R"([{"id":41}])"}}), true,
            "10", local},
        {"an array, not text", standin::Reply::json(json(R"({"ret":1,"ver":11,"list":[{"id":41}]})")), true,
            "11", local},
        {"not JSON text", standin::Reply::json({{"ret", 1}, {"ver", 12}, {"list", "{oops"}}), true, "12",
            local},
        {"a record without a list array",
            standin::Reply::json({{"ret", 1}, {"ver", 13}, {"list", R"({"ret":"1","list":{"id":41}})"}}),
            true, "13", local},
        {"wrong types", standin::Reply::json(json(R"({"ret":"1","ver":null,"list":5})")), true, "", local},
        {"ret 0", standin::Reply::json({{"ret", 0}, {"ver", 14}, {"list", remote}}), false, "", local},
        {"session_error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}, {"list", remote}}),
            false, "", local},
        {"no ret", standin::Reply::json({{"ver", 15}, {"list", remote}}), false, "", local},
        {"ret of another type", standin::Reply::json(json(R"({"ret":[1],"list":"x"})")), false, "", local},
        {"a bare array reply", standin::Reply::json(json(R"([{"ret":1}])")), false, "", local},
        {"not JSON", standin::Reply::text("<html>", "text/html"), false, "", local},
        {"server error", standin::Reply::json({{"ret", 1}, {"ver", 16}}, 500), false, "", local},
        {"dropped", standin::Reply::dropped(), false, "", local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(json(local));
        // Saving a login with just these two keys also removes the version stored by the case
        // before; otherwise the cases that expect none would find an old one.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "s1"}}));
        server().clearRequests();
        server().enqueue(kDownload, c.reply);
        // Stays empty if the callback does not run, which is how the cases tell a silent failure
        // from an answer.
        std::optional<base::Json> answered;
        PindaoCacher::getPindaoListFromNetwork(5, [&](const base::Json& reply) { answered = reply; });
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kDownload).empty(); }));
        waitUntilIdle();
        const standin::Request sent = server().requests(kDownload).at(0);
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.param("uid"), "20001");
        EXPECT_EQ(sent.param("ver"), "5");
        EXPECT_EQ(answered.has_value(), c.called);
        EXPECT_EQ(SQLDataBase().queryWithCondition("pdlist-ver").value_or(""), c.version);
        // Without a stored version the expected text is "", which atol turns into 0, so 0 is what
        // storedListVersion must answer for none.
        EXPECT_EQ(PindaoCacher::storedListVersion(), std::atol(c.version));
        // The file and the memory are both checked, since a download has to change the two
        // together.
        EXPECT_EQ(PindaoFocusSQL().queryListByUid("20001"), json(c.record));
        EXPECT_EQ(PindaoCacher::getPindaoList(), json(c.record)["list"]);
    }
}

TEST_F(FollowedSyncTest, ADownloadIsDroppedWhenTheRecordMovedOnOrTheIdentityChanged)
{
    const char* const remote = R"({"ret":"1","list":[{"id":"41","kind":"drunmel_pd"}]})";
    store(json(R"({"ret":"1","list":[{"id":40,"kind":"drunmel_pd"}]})"));

    // Identity 0 asks nothing.
    logIn("0");
    bool called = false;
    PindaoCacher::getPindaoListFromNetwork(0, [&](const base::Json&) { called = true; });
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kDownload).empty());
    EXPECT_FALSE(called);

    struct Case {
        const char* what;
        std::function<void()> between;
        bool uploadScheduled;
    };
    // Both changes happen after the request was sent and before its answer is handled. The follow
    // makes the downloaded record out of date; the new login means that it belongs to someone
    // else.
    const Case cases[] = {
        {"a follow while it was on its way", [] { ASSERT_TRUE(follow(60)); }, true},
        {"another member logged in", [] { logIn("20002"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logIn("20001");
        server().clearRequests();
        server().enqueue(kDownload, standin::Reply::json({{"ret", 1}, {"ver", 30}, {"list", remote}}));
        called = false;
        PindaoCacher::getPindaoListFromNetwork(0, [&](const base::Json&) { called = true; });
        c.between();
        // The callback runs although the record is dropped, so the test can wait for it instead of
        // for a fixed time.
        ASSERT_TRUE(pumpUntil([&] { return called; }));
        // The version must not be stored without its record, or the device would claim to have a
        // list that it dropped.
        EXPECT_FALSE(SQLDataBase().queryWithCondition("pdlist-ver").has_value());
        logIn("20001");
        EXPECT_FALSE(PindaoCacher::isFocused(kKind, "41"));
        EXPECT_TRUE(PindaoCacher::isFocused(kKind, "40"));
        advance(30);
        waitUntilIdle();
        // The dropped download schedules an upload for the unsent follow, without a call to
        // forceSaveToNetwork. The change of identity leaves nothing to send.
        EXPECT_EQ(uploads().size(), c.uploadScheduled ? 1u : 0u);
    }
}

TEST_F(FollowedSyncTest, ADownloadThatTimesOutChangesNothing)
{
    store(json(R"({"ret":"1","list":[{"id":40,"kind":"drunmel_pd"}]})"));
    NetRequest::setTimeoutForTesting(2);
    // The reply is valid and its list is empty, so channel 40 would vanish if it were still
    // applied.
    standin::Reply slow
        = standin::Reply::json({{"ret", 1}, {"ver", 3}, {"list", R"({"ret":"1","list":[]})"}});
    // Holds the reply back at the server, and nothing in this test releases it.
    slow.hold = std::make_shared<standin::Hold>();
    server().enqueue(kDownload, slow);
    bool called = false;
    PindaoCacher::getPindaoListFromNetwork(0, [&](const base::Json&) { called = true; });
    // The request must have reached the server before the clock moves, so that what ends it is a
    // missing answer.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kDownload).empty(); }));
    // Three seconds pass the limit of two set above. After that the callback must not have run,
    // and both the record and the version must be as before.
    advance(3);
    waitUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(PindaoCacher::isFocused(kKind, "40"));
    EXPECT_FALSE(SQLDataBase().queryWithCondition("pdlist-ver").has_value());
    NetRequest::setTimeoutForTesting(0);
}

} // namespace followed_sync_test
