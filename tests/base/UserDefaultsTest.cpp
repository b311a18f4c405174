/*
 * Checks a settings store that answers from memory and writes a JSON file when synchronize is
 * called. Setters take effect for the getters at once, while the file changes only if the values
 * differ from what it already holds. Registered defaults lie beneath the stored values and are
 * answered but not saved. To see what reached the disk, the tests reset the singleton, open a
 * second instance on the same path or parse the file itself. A global write hook counts writes or
 * makes them fail, and the tests that set it clear it again.
 */
#include "base/UserDefaults.h"
#include "base/Files.h"
#include "base/Singleton.h"
#include "support/VelmoraTest.h"

#include <string>
#include <vector>

namespace {

using base::Json;
using base::UserDefaults;
using velmora::test::VelmoraTest;

class UserDefaultsTest : public VelmoraTest {
protected:
    // Looks the instance up on each call, because reopened replaces it and a reference kept from
    // before would not be the current one.
    UserDefaults& defaults() { return UserDefaults::standard(); }
    // A fresh instance that reads what is on disk.
    UserDefaults& reopened()
    {
        base::Singleton<UserDefaults>::reset();
        return UserDefaults::standard();
    }
    // Has to name the file that the standard instance uses, since tests read it and overwrite it
    // directly.
    std::string file() const { return home() + "/Library/Preferences/velmora.defaults.json"; }
};

TEST_F(UserDefaultsTest, EveryTypeRoundTripsThroughTheFile)
{
    // The explicit length keeps the leading zero byte, at which a plain C string would end. The
    // ten bytes are three binary ones and seven that look like JSON, so they must come back
    // neither cut nor parsed.
    const std::string bytes("\0\x01\xff{\"v\":1}", 10);
    defaults().setBool("flag", true);
    defaults().setInteger("count", 12);
    defaults().setDouble("ratio", 12.5);
    // A whole number stored as a double has to stay one: the type is checked after reloading, not
    // just the value.
    defaults().setDouble("whole", 3.0);
    defaults().setString("name", "名字");
    defaults().setData("blob", bytes);
    defaults().setArray("list", Json::array({1, "two", 3.5}));
    // The keys are deliberately not in alphabetical order. Comparing the serialized text later
    // shows that their order survives at both levels, and that the null member is kept.
    defaults().setDictionary("dict", Json::parse(R"({"z":1,"a":{"y":2,"b":3},"m":null})"));
    // A dictionary shaped like the file's own entries stays a dictionary.
    defaults().setObject("tricky", Json::parse(R"({"d":"AAAA"})"));
    // Set and removed before anything is written, so it must be absent after reloading.
    defaults().setInteger("gone", 1);
    defaults().removeObject("gone");
    ASSERT_TRUE(defaults().synchronize());

    UserDefaults& again = reopened();
    EXPECT_TRUE(again.boolForKey("flag"));
    ASSERT_TRUE(again.objectForKey("count"));
    EXPECT_TRUE(again.objectForKey("count")->is_number_integer());
    EXPECT_EQ(again.integerForKey("count"), 12);
    EXPECT_TRUE(again.objectForKey("ratio")->is_number_float());
    EXPECT_DOUBLE_EQ(again.doubleForKey("ratio"), 12.5);
    EXPECT_TRUE(again.objectForKey("whole")->is_number_float());
    EXPECT_EQ(again.stringForKey("name"), "名字");
    EXPECT_EQ(again.dataForKey("blob"), bytes);
    EXPECT_TRUE(again.objectForKey("blob")->is_binary());
    EXPECT_EQ(again.stringForKey("blob"), std::nullopt) << "data must not read back as text";
    EXPECT_EQ(again.arrayForKey("list"), Json::array({1, "two", 3.5}));

    auto dict = again.dictionaryForKey("dict");
    ASSERT_TRUE(dict);
    EXPECT_EQ(base::toJsonString(*dict), R"({"z":1,"a":{"y":2,"b":3},"m":null})");
    EXPECT_EQ(again.dictionaryForKey("tricky"), Json::parse(R"({"d":"AAAA"})"));
    EXPECT_EQ(again.dataForKey("tricky"), std::nullopt);
    EXPECT_EQ(again.objectForKey("gone"), std::nullopt);
}

TEST_F(UserDefaultsTest, GettersReadLeniently)
{
    defaults().setString("numberText", "12");
    defaults().setString("yes", "YES");
    defaults().setInteger("seven", 7);
    defaults().setDouble("half", 2.5);
    defaults().setString("word", "abc");

    // A getter converts where it can: the text "12" reads as a number, "YES" as true, 7 as text,
    // and 2.5 as the integer 2. Arrays and dictionaries are not made from text and read as absent.
    EXPECT_EQ(defaults().integerForKey("numberText"), 12);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("numberText"), 12.0);
    EXPECT_TRUE(defaults().boolForKey("yes"));
    EXPECT_FALSE(defaults().boolForKey("word"));
    EXPECT_EQ(defaults().stringForKey("seven"), "7");
    EXPECT_EQ(defaults().integerForKey("half"), 2);
    EXPECT_EQ(defaults().arrayForKey("word"), std::nullopt);
    EXPECT_EQ(defaults().dictionaryForKey("word"), std::nullopt);

    // Here a missing key looks the same as a stored 0 or false; the getters that return an
    // optional tell the two apart.
    EXPECT_EQ(defaults().integerForKey("missing"), 0);
    EXPECT_FALSE(defaults().boolForKey("missing"));
    EXPECT_EQ(defaults().stringForKey("missing"), std::nullopt);
    EXPECT_EQ(defaults().objectForKey("missing"), std::nullopt);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilSetAndAreNeverSaved)
{
    defaults().registerDefaults(Json::parse(R"({"volume":5,"theme":"dark"})"));
    // A second registration merges into the first: volume changes to 6 and theme stays.
    defaults().registerDefaults(Json::parse(R"({"volume":6})"));
    EXPECT_EQ(defaults().integerForKey("volume"), 6);
    defaults().setInteger("volume", 9);
    EXPECT_EQ(defaults().integerForKey("volume"), 9);
    // Removing the stored 9 uncovers the registered 6 again.
    defaults().removeObject("volume");
    EXPECT_EQ(defaults().integerForKey("volume"), 6);
    defaults().setInteger("own", 1);
    defaults().setData("bytes", std::string("\0x", 2));
    const Json all = defaults().dictionaryRepresentation();
    // The four are volume and theme, which are registered, and own and bytes, which are stored.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.value("volume", 0), 6) << "a registered value where none is stored";
    EXPECT_EQ(all.value("own", 0), 1);
    EXPECT_TRUE(all.at("bytes").is_binary());
    defaults().removeObject("bytes");
    ASSERT_TRUE(defaults().synchronize());

    // Parses the file itself, since the getters would answer for volume and theme from the
    // registered defaults and hide whether they had been saved.
    auto saved = base::parseJson(base::readFile(file()).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains("own"));
    EXPECT_FALSE(saved->contains("volume"));
    EXPECT_FALSE(saved->contains("theme"));
    // Registrations live in the instance, so a new one does not know theme until it is registered
    // again.
    EXPECT_EQ(reopened().stringForKey("theme"), std::nullopt);
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmpty)
{
    defaults().setString("name", "kept");
    defaults().setInteger("count", 3);
    ASSERT_TRUE(defaults().synchronize());
    // A real saved file, from which the two truncated samples are cut.
    const std::string good = base::readFile(file()).value();

    // Some entries are not JSON and one is an array instead of an object. The last is a
    // well-formed object whose entries lack the form the store writes: the bare string reads as
    // absent and count reads as 0.
    const std::vector<std::string> damaged = {
        "",
        good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 1),
        "not json",
        "[1,2,3]",
        "\xff\xfe\x00garbage",
        R"({"name":"bare","count":{"d":"@@@"}})",
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(base::writeFileAtomically(file(), content));
        // The content was written behind the store's back, so only a fresh instance sees it.
        UserDefaults& loaded = reopened();
        EXPECT_EQ(loaded.stringForKey("name"), std::nullopt);
        EXPECT_EQ(loaded.integerForKey("count"), 0);
        // The settings work again from there.
        loaded.setInteger("count", 4);
        ASSERT_TRUE(loaded.synchronize());
        EXPECT_EQ(reopened().integerForKey("count"), 4);
    }
}

TEST_F(UserDefaultsTest, FailedSynchronizeKeepsTheOldFileAndRetries)
{
    defaults().setInteger("count", 1);
    ASSERT_TRUE(defaults().synchronize());
    defaults().setInteger("count", 2);

    // A hook that returns false makes the write fail. The value in memory must stay 2 while the
    // file keeps 1.
    base::setAtomicWriteHookForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(defaults().synchronize());
    base::setAtomicWriteHookForTesting({});
    EXPECT_EQ(defaults().integerForKey("count"), 2);

    // A separate instance on the same path, because resetting the singleton here would replace the
    // one whose pending change the next synchronize has to write.
    UserDefaults fromDisk(file());
    EXPECT_EQ(fromDisk.integerForKey("count"), 1);

    EXPECT_TRUE(defaults().synchronize()) << "changes stay pending after a failed write";
    EXPECT_EQ(reopened().integerForKey("count"), 2);
}

TEST_F(UserDefaultsTest, OnlyAChangeIsWritten)
{
    int writes = 0;
    // Counts the write and returns true to let it go ahead. It holds a reference to a local
    // variable, so it must be cleared before the test ends.
    base::setAtomicWriteHookForTesting([&writes](const std::string&) { return ++writes, true; });
    defaults().setString("agent", "Velmora/1");
    defaults().setInteger("count", 1);
    ASSERT_TRUE(defaults().synchronize());
    ASSERT_EQ(writes, 1);

    // The same values again, and a key removed that was never there: nothing to write.
    defaults().setString("agent", "Velmora/1");
    defaults().setInteger("count", 1);
    defaults().removeObject("missing");
    // Having nothing to write still counts as success.
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(writes, 1);

    // Changed and changed back before the next synchronize: the file already holds it.
    defaults().setBool("flag", true);
    defaults().setInteger("count", 2);
    defaults().removeObject("flag");
    defaults().setInteger("count", 1);
    // Both keys were touched, yet flag is absent again and count is back at 1. What matters is the
    // difference from the saved state, not whether a setter ran.
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(writes, 1);

    // The same number as another type is a change.
    defaults().setDouble("count", 1);
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(writes, 2);
    base::setAtomicWriteHookForTesting({});
    EXPECT_EQ(reopened().stringForKey("agent"), "Velmora/1");

    // A value read from the file, changed and changed back: nothing to write either.
    writes = 0;
    base::setAtomicWriteHookForTesting([&writes](const std::string&) { return ++writes, true; });
    // Here the state to compare with comes from loading the file, not from an earlier synchronize
    // of the same instance.
    UserDefaults& loaded = reopened();
    loaded.setString("agent", "Velmora/2");
    loaded.setString("agent", "Velmora/1");
    EXPECT_TRUE(loaded.synchronize());
    EXPECT_EQ(writes, 0);
    base::setAtomicWriteHookForTesting({});
}

} // namespace
