/*
 * Exercises the key-value session store and the accessors that read it. `save` replaces the whole
 * content or leaves the old one, `updateValue` sets one key, and values come back as texts. The
 * file and a copy in memory are shared by the store's objects, so cases write through one
 * temporary and read through another. One case also changes the file directly through sqlite, to
 * tell an answer from the copy from an answer from the file.
 */
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include "CoreTest.h"

#include "base/Files.h"
#include "base/Singleton.h"

#include <sqlite3.h>

#include <unistd.h>

namespace velmora::test {
namespace {

using SessionStoreTest = CoreTest;
using SessionStoreDeathTest = CoreTest;

// The content an interrupted save has to leave whole; the interrupted saves below use other values
// for its keys, so a partial write would show.
base::Json session()
{
    return base::Json{{"phone_uid", "20001"}, {"phone", "13800138000"}, {"session_id", "old-session"}};
}

TEST_F(SessionStoreTest, SaveReplacesTheWholeContentWithTexts)
{
    SQLDataBase().save(session());
    base::Json reply = base::Json::object();
    // One value of each kind that is not text: the number becomes its digits, true becomes "1" and
    // the nested object becomes compact JSON. "phone_uid" and "session_id" are missing from this
    // reply, so they must be gone afterwards.
    reply["phone"] = 13912345678LL;
    reply["verified"] = true;
    reply["extra"] = base::Json{{"nested", 1}};
    ASSERT_TRUE(SQLDataBase().save(reply));

    EXPECT_EQ(SQLDataBase().query(),
        (base::Json{{"phone", "13912345678"}, {"verified", "1"}, {"extra", R"({"nested":1})"}}));
    // Neither a uid nor a session id is left in the store, so being logged in does not depend on
    // them.
    EXPECT_TRUE(BrintUtil::isLogined());
    EXPECT_EQ(BrintUtil::getUdidStr(), "0");
    SQLDataBase store;
    store.createSQL();
    EXPECT_EQ(store.sqlPath(), base::documentsFolder() + "/userSqliteWy.db");
}

TEST_F(SessionStoreTest, AnInterruptedSaveLeavesTheOldSession)
{
    ASSERT_TRUE(SQLDataBase().save(session()));
    // The hook is given a row count, and a false answer stops the save. This one refuses when the
    // count reaches 2, in the middle of a save of three rows.
    SQLDataBase::setSaveHookForTesting([](std::size_t rows) { return rows < 2; });
    EXPECT_FALSE(
        SQLDataBase().save(base::Json{{"phone_uid", "30001"}, {"session_id", "new"}, {"phone", "x"}}));
    // The hook belongs to the class, not to one object, so it would go on stopping saves in later
    // cases if it stayed set.
    SQLDataBase::setSaveHookForTesting({});
    EXPECT_EQ(SQLDataBase().query(), session());
}

TEST_F(SessionStoreDeathTest, ACrashDuringSaveLeavesTheOldSession)
{
    // In the "fast" style the child is forked and runs the statement at once, so it starts with
    // the session saved below. The "threadsafe" style would run the test again from its start in a
    // new process.
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_TRUE(SQLDataBase().save(session()));
    EXPECT_EXIT(
        {
            SQLDataBase::setSaveHookForTesting([](std::size_t rows) {
                // `_exit` skips destructors and exit handlers, so nothing can finish or undo the
                // save on the way out, much as in a crash.
                if (rows == 2)
                    _exit(3);
                return true;
            });
            SQLDataBase().save(base::Json{{"phone_uid", "30001"}, {"session_id", "new"}, {"phone", "x"}});
        },
        ::testing::ExitedWithCode(3), "");
    // The hook was set only in the child, so the parent has nothing to clear before it reads.
    EXPECT_EQ(SQLDataBase().query(), session());
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "old-session");
}

TEST_F(SessionStoreTest, AccessorsAnswerTheirDefaultsAndNeedMoreThanTwoCharacters)
{
    // The text accessors answer what is stored at any length, while the yes-or-no ones need three
    // characters: "ab" comes back as the session id, yet `hasSessionId` is false. A missing value
    // reads as "0", except the safe md5, which reads as "null".
    struct Case {
        const char* name;
        base::Json store;
        std::string udid, phone, sessionId, safeMd5, userName;
        bool logined, hasUdid, hasSession;
    } cases[] = {
        {"empty store", base::Json::object(), "0", "0", "0", "null", "0", false, false, false},
        {"two characters", {{"phone_uid", "12"}, {"phone", "13"}, {"session_id", "ab"}}, "12", "13", "ab",
            "null", "0", false, false, false},
        {"three characters",
            {{"phone_uid", "123"}, {"phone", "138"}, {"session_id", "abc"}, {"safe_md5", "m"},
                {"user_name", "名字"}},
            "123", "138", "abc", "m", "名字", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SQLDataBase().save(c.store));
        EXPECT_EQ(BrintUtil::getUdidStr(), c.udid);
        EXPECT_EQ(QuilTools::getUidStr(), c.udid);
        EXPECT_EQ(BrintUtil::getPhoneStr(), c.phone);
        EXPECT_EQ(BrintUtil::getSessionIdStr(), c.sessionId);
        EXPECT_EQ(BrintUtil::getSafeMd5Str(), c.safeMd5);
        EXPECT_EQ(QuilTools::getUserNameStr(), c.userName);
        EXPECT_EQ(QuilTools::getMember().uid, c.udid);
        EXPECT_EQ(QuilTools::getMember().name, c.userName);
        EXPECT_EQ(BrintUtil::isLogined(), c.logined);
        EXPECT_EQ(BrintUtil::hasUdid(), c.hasUdid);
        EXPECT_EQ(BrintUtil::hasSessionId(), c.hasSession);
    }
}

TEST_F(SessionStoreTest, EveryStoreObjectSeesTheLastWrite)
{
    SQLDataBase writer;
    writer.updateValue("first", "user_name");
    writer.updateValue("second", "user_name"); // an existing key is updated, not added
    EXPECT_EQ(SQLDataBase().queryWithCondition("user_name"), "second");
    EXPECT_EQ(SQLDataBase().query()->size(), 1u);

    SQLDataBase().updateValue("renamed", "user_name");
    EXPECT_EQ(SQLDataBase::defaultManager().queryWithCondition("user_name"), "renamed");

    // A removed file is not served from memory: the store starts afresh.
    ASSERT_TRUE(base::removeItem(base::documentsFolder() + "/userSqliteWy.db"));
    EXPECT_EQ(SQLDataBase().queryWithCondition("user_name"), std::nullopt);
    // The whole content of a fresh store is an empty object, while a single missing key answers
    // nothing.
    EXPECT_EQ(SQLDataBase().query(), base::Json::object());
}

TEST_F(SessionStoreTest, TheSessionIsReadOnceAndWrittenThrough)
{
    ASSERT_TRUE(SQLDataBase().save(session()));
    // After this read the copy is in memory, so the change made below could only show if the file
    // were read again.
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "old-session");

    // A change behind the store's back is not read again: the copy in memory answers.
    const std::string path = base::documentsFolder() + "/userSqliteWy.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "update user set value = 'outside' where key = 'session_id'", nullptr, nullptr,
                  nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "old-session");
    EXPECT_EQ((*SQLDataBase::session())["phone_uid"], "20001");

    // Every write goes to the file and refreshes the copy.
    ASSERT_TRUE(SQLDataBase().updateValue("renewed", "session_id"));
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "renewed");
    // Both request builders take "s_id" from the same session, so a renewed id reaches the next
    // request of either kind.
    EXPECT_EQ(NetRequest::commonParameters("a", nullptr)["s_id"], "renewed");
    EXPECT_EQ(KRVNetRequest::commonParameters(nullptr)["s_id"], "renewed");

    // A reset of process state drops the copy: the file is read again.
    ASSERT_TRUE(SQLDataBase().deleteData());
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "0");
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "insert into user values('session_id', 'outside')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    // The row is in the file by now, but the emptied copy still answers, so the default stands
    // until the reset.
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "0");
    base::resetProcessState();
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "outside");
}

TEST_F(SessionStoreTest, KeyUpdateReadsAsEmptyAndOtherFilesStayApart)
{
    SQLDataBase().updateValue("7", "update");
    // Only the query for the whole content blanks this key; asked for by itself, it still gives
    // the stored "7".
    EXPECT_EQ(SQLDataBase().query(), (base::Json{{"update", ""}}));
    EXPECT_EQ(SQLDataBase().queryWithCondition("update"), "7");

    SQLDataBase other;
    ASSERT_TRUE(other.save(base::Json{{"k", "v"}}, "otherSqlite.db"));
    EXPECT_EQ(other.sqlPath(), base::documentsFolder() + "/otherSqlite.db");
    // With a file name the update goes to that file: "k2" joins "k" there, and the default file
    // keeps its single row.
    other.updateValue("w", "k2", "otherSqlite.db");
    EXPECT_EQ(other.queryWithPathName("otherSqlite.db"), (base::Json{{"k", "v"}, {"k2", "w"}}));
    EXPECT_EQ(SQLDataBase().query(), (base::Json{{"update", ""}}));
}

TEST_F(SessionStoreTest, ValuesAreBoundNotPastedIntoStatements)
{
    const std::string hostile = "x'); drop table user; --";
    // The text is used as key and as value, so both places in the statement are tried. Reading it
    // back as the only row shows that the table was neither dropped nor filled with anything else.
    SQLDataBase().updateValue(hostile, hostile);
    EXPECT_EQ(SQLDataBase().queryWithCondition(hostile), hostile);
    EXPECT_EQ(SQLDataBase().query()->size(), 1u);
}

} // namespace
} // namespace velmora::test
