#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "CoreTest.h"

#include "base/UserDefaults.h"

namespace velmora::test {
namespace {

using LocalisationTest = CoreTest;

TEST_F(LocalisationTest, FirstLaunchChoosesSimplifiedChinese)
{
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
    QLLocalizable::initUserLanguageToChinese();
    EXPECT_EQ(QLLocalizable::userLanguage(), "bo-CN");
    EXPECT_EQ(QLLocalizable::localizedString("取消"), "ཕྱིར་འཐེན།");
}

TEST_F(LocalisationTest, ACodeWithoutAFolderLeavesNoBundle)
{
    for (const char* code : {"fr", "en-GB", "../lang/en", ""}) {
        SCOPED_TRACE(code);
        QLLocalizable::setUserlanguage(code);
        EXPECT_FALSE(QLLocalizable::bundle());
        EXPECT_EQ(QLLocalizable::localizedString("确定"), "");
    }
}

} // namespace
} // namespace velmora::test
