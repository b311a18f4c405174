/*
 * Checks how a record of followed channels, saved per identity, is read back. The tests archive
 * JSON at the path PindaoFocusSQL gives for a uid, then query PindaoCacher, which takes no uid and
 * answers for the identity stored under "phone_uid". The fixture sets that identity to 20001
 * first, so a record must be stored under the same uid to be seen.
 */
#include "channels/public/PindaoCacher.h"
#include "channels/public/PindaoFocusSQL.h"

#include "core/store/SQLDataBase.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"
#include "base/KeyedArchive.h"

using namespace velmora::test;

namespace {

class FollowedRecordTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
    }

    // The assertion returns only from this helper, so after a failed write the calling test still
    // goes on.
    static void store(const std::string& uid, const base::Json& record)
    {
        ASSERT_TRUE(
            base::KeyedArchive::archiveRootObject(record, PindaoFocusSQL::pathForUid(uid), "PindaoFocus"));
    }
};

TEST_F(FollowedRecordTest, IsFocusedMatchesKindAndTheTextFormOfTheId)
{
    // Ids come as number and as text, and the last two items, one no object and one without an id,
    // must be passed over.
    store("20001",
        base::parseJson(R"({"ret":"1","list":[
        {"id":12,"kind":"drunmel_pd","title":"数字"},
        {"id":"13","kind":"drunmel_pd","title":"文字"},
        {"id":"14","kind":"other","title":"别的"},
        "not an item", {"kind":"drunmel_pd"}]})")
            .value());
    struct Case {
        const char* kind;
        const char* id;
        bool focused;
    };
    // Number 12 matches "12" but not "012", so ids compare as text; "" must not match the item
    // that has no id.
    const Case cases[] = {
        {"drunmel_pd", "12", true},
        {"drunmel_pd", "13", true},
        {"drunmel_pd", "14", false},
        {"other", "14", true},
        {"drunmel_pd", "012", false},
        {"drunmel_pd", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.id);
        EXPECT_EQ(PindaoCacher::isFocused(c.kind, c.id), c.focused);
    }

    // Another identity reads its own file.
    ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20002", "phone_uid"));
    EXPECT_FALSE(PindaoCacher::isFocused("drunmel_pd", "12"));
    EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);
}

TEST_F(FollowedRecordTest, ARecordCountsOnlyWithAListArray)
{
    // In turn: "list" is an object, "list" is missing, the root is an array, the root is a string.
    for (const char* text :
        {R"({"ret":"1","list":{"id":12}})", R"({"ret":"1"})", R"([{"id":12}])", R"("list")"}) {
        SCOPED_TRACE(text);
        store("20001", base::parseJson(text).value());
        EXPECT_EQ(PindaoFocusSQL().queryListByUid("20001"), std::nullopt);
        EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);
        EXPECT_FALSE(PindaoCacher::isFocused("drunmel_pd", "12"));
    }
    ASSERT_TRUE(base::writeFileAtomically(PindaoFocusSQL::pathForUid("20001"), "damaged"));
    EXPECT_EQ(PindaoFocusSQL().queryListByUid("20001"), std::nullopt);

    // An empty array is still a record, so the answer is an empty list and not nullopt.
    store("20001", base::parseJson(R"({"ret":"1","list":[]})").value());
    EXPECT_EQ(PindaoCacher::getPindaoList(), base::Json::array());
    // Leading zeros are dropped, so both spellings of the uid share one file.
    EXPECT_EQ(PindaoFocusSQL::pathForUid("0020001"), base::documentsFolder() + "/PindaoFocus-20001");
}

} // namespace
