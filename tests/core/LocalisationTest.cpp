/*
 * Checks how the chosen language is stored and turned into a string table, and how translated
 * words are joined into a phrase. The choice is shared state: setting it changes the lookups that
 * follow, and it is written to the defaults, so it outlives a restart. The tests therefore run the
 * first-launch initialisation before they switch languages, as an application start would.
 */
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "CoreTest.h"

#include "base/UserDefaults.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

using LocalisationTest = CoreTest;

TEST_F(LocalisationTest, FirstLaunchChoosesSimplifiedChinese)
{
    // Before a language is chosen there is no bundle, and a lookup gives an empty string instead
    // of the key.
    EXPECT_FALSE(QLLocalizable::bundle());
    EXPECT_EQ(QLLocalizable::localizedString("确定"), "");

    QLLocalizable::initUserLanguageToChinese();
    EXPECT_EQ(QLLocalizable::userLanguage(), "zh-Hans");
    EXPECT_EQ(QLLocalizable::localizedString("确定"), "确定");
    EXPECT_FALSE(QuilTools::isTBLanguage());
}

TEST_F(LocalisationTest, SwitchChangesLaterLookupsAndSurvivesARestart)
{
    QLLocalizable::initUserLanguageToChinese();
    QLLocalizable::setUserlanguage("en");
    EXPECT_EQ(QLLocalizable::localizedString("确定"), "OK");
    // Not in the English table: the Chinese wording shows.
    EXPECT_EQ(QLLocalizable::localizedString("这段文字没有译文"), "这段文字没有译文");

    QLLocalizable::setUserlanguage("bo-CN");
    EXPECT_EQ(QLLocalizable::localizedString("确定"), "གཏན་འཁེལ།");
    EXPECT_TRUE(QuilTools::isTBLanguage());

    // A new process: the defaults are read from disk and the stored choice wins.
    restartProcess();
    // Initialisation fills in Chinese when nothing is stored; here it must leave "bo-CN" alone.
    QLLocalizable::initUserLanguageToChinese();
    EXPECT_EQ(QLLocalizable::userLanguage(), "bo-CN");
    EXPECT_EQ(QLLocalizable::localizedString("取消"), "ཕྱིར་འཐེན།");
}

// Words shown as one phrase: "Follow" carried a trailing space for "Follow " + "Activity", and showed
// it wherever it stood alone.
TEST_F(LocalisationTest, WordsJoinWithASpaceOnlyWhereTheLanguageSpacesThem)
{
    // A case needs one, two or four keys, because the last branch below reads words[3].
    const struct {
        const char* language;
        std::vector<std::string> keys;
        std::string phrase;
    } cases[] = {
        {"en", {"关注", "动态"}, "Follow Activity"},
        {"en", {"我", "关注", "的社区", "频道"}, "I Follow the community Channel"},
        {"en", {"关注"}, "Follow"},
        {"zh-Hans", {"关注", "动态"}, "关注动态"},
        {"bo-CN", {"关注", "动态"}, "དོ་སྣང་གསར་འགྱུར།"},
    };
    QLLocalizable::initUserLanguageToChinese();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.phrase);
        QLLocalizable::setUserlanguage(c.language);
        std::vector<std::string> words;
        for (const auto& key : c.keys)
            words.push_back(QLLocalizable::localizedString(key));
        std::string phrase;
        // joinWords is called with a braced list, whose length is fixed in the source, so the
        // number of words picks the call.
        if (words.size() == 1)
            phrase = joinWords({words[0]});
        else if (words.size() == 2)
            phrase = joinWords({words[0], words[1]});
        else
            phrase = joinWords({words[0], words[1], words[2], words[3]});
        EXPECT_EQ(phrase, c.phrase);
    }
    // Alone, a word of the tables shows no blank at its ends.
    QLLocalizable::setUserlanguage("en");
    for (const char* key : {"关注", "已关注", "精选"}) {
        const std::string word = QLLocalizable::localizedString(key);
        // The empty test comes first because front() and back() are undefined on an empty string.
        EXPECT_FALSE(word.empty() || word.front() == ' ' || word.back() == ' ')
            << key << " \"" << word << "\"";
    }
}

TEST_F(LocalisationTest, ACodeWithoutAFolderLeavesNoBundle)
{
    // "en-GB" does not fall back to "en", and a relative path that leads to a language folder is
    // not followed.
    for (const char* code : {"fr", "en-GB", "../lang/en", ""}) {
        SCOPED_TRACE(code);
        QLLocalizable::setUserlanguage(code);
        EXPECT_FALSE(QLLocalizable::bundle());
        EXPECT_EQ(QLLocalizable::localizedString("确定"), "");
    }
}

} // namespace
} // namespace velmora::test
