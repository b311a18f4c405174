/*
 * Checks small helpers that do not depend on each other: printing JSON as readable text, building
 * paths in the application's folders, cutting an image to an ellipse, saving an image and joining
 * two words. The cases are mostly input and expected output; only the image-saving test needs a
 * folder prepared between its steps.
 */
#include "core/util/Category.h"
#include "core/util/Extension.h"
#include "core/util/LOG.h"
#include "core/util/Wording.h"

#include "CoreTest.h"

#include "base/Files.h"
#include "base/Text.h"

namespace velmora::test {
namespace {

using SmallHelpersTest = CoreTest;

// Keys keep the order in which they were given, so b comes before a. An array's text ends with its
// own line break; nested as a value it is followed by the object's line break as well, hence the
// blank line before the closing brace. Nested lines are not indented further.
TEST_F(SmallHelpersTest, ReadableDescriptions)
{
    struct Case {
        const char* name;
        base::Json value;
        const char* text;
    } cases[] = {
        {"empty dictionary", base::Json::object(), "{\n}"},
        {"empty array", base::Json::array(), "(\n)\n"},
        {"one key", {{"a", 1}}, "{\n\ta = 1\n}"},
        {"two keys", {{"b", "x"}, {"a", 2}}, "{\n\tb = x,\n\ta = 2\n}"},
        {"array", base::Json::array({1, 2}), "(\n\t1,\n\t2\n)\n"},
        {"Chinese as itself", {{"名字", "张三"}}, "{\n\t名字 = 张三\n}"},
        {"nested", {{"list", base::Json::array({"话题"})}}, "{\n\tlist = (\n\t话题\n)\n\n}"},
        {"text", "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LOG::descriptionWithLocale(c.value), c.text);
    }
}

TEST_F(SmallHelpersTest, FolderPathsTakeTheLastComponent)
{
    EXPECT_EQ(Extension::cacheDir("/a/b/name.txt"), base::cachesFolder() + "/name.txt");
    EXPECT_EQ(Extension::documentDir("name.txt"), base::documentsFolder() + "/name.txt");
    // A slash at the end does not make the last component empty: "dir/sub/" still gives "sub".
    EXPECT_EQ(Extension::tmpDir("dir/sub/"), base::tmpFolder() + "/sub");
}

TEST_F(SmallHelpersTest, RoundCornersKeepsTheInscribedEllipse)
{
    gfx::Image image = gfx::Image::solidColor(gfx::Color::rgb(0, 0, 255), {100, 50});
    gfx::Image round = Category::roundCorners(image);
    ASSERT_FALSE(round.isNull());
    EXPECT_EQ(round.pixelWidth(), 100);
    EXPECT_EQ(round.pixelHeight(), 50);
    EXPECT_EQ(round.pixel(0, 0).alpha, 0);
    EXPECT_EQ(round.pixel(99, 49).alpha, 0);
    EXPECT_EQ(round.pixel(50, 25).alpha, 1);
    // The ellipse has its centre at (50, 25). Pixel 2 has its middle at 2.5, which is 47.5 from
    // the centre and inside the radius of 50; with the shorter radius of 25 for both directions it
    // would be cut away.
    EXPECT_EQ(round.pixel(2, 25).alpha, 1) << "radius 50 across";
    EXPECT_EQ(round.pixel(50, 1).alpha, 1) << "radius 25 down";

    gfx::Image dot = Category::roundCorners(gfx::Image::solidColor(gfx::Color::black(), {1, 1}));
    EXPECT_EQ(dot.pixel(0, 0).alpha, 1) << "a 1 by 1 image keeps its pixel";
}

TEST_F(SmallHelpersTest, ACopyThatCannotBeWrittenHasNoPath)
{
    gfx::Image image = gfx::Image::solidColor(gfx::Color::white(1), {3, 3});
    // saveToFile does not create the folder it writes to, so the same image fails here and
    // succeeds once the folder exists.
    EXPECT_EQ(Category::saveToFile(image), std::nullopt) << "Documents/Caches does not exist";

    ASSERT_TRUE(base::createFolder(base::documentsFolder() + "/Caches"));
    std::optional<std::string> path = Category::saveToFile(image);
    ASSERT_TRUE(path);
    EXPECT_TRUE(base::endsWith(*path, ".jpg"));
    auto written = gfx::Image::fromFile(*path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pixelWidth(), 3);
}

// The end of the first word decides, not the name: "私信" takes "Ada" without a space, while
// "Message" takes "山风" with one. A space already present on either side is not doubled, and an
// empty side adds none.
TEST_F(SmallHelpersTest, AWordAndANameJoinWithASpaceUnlessTheWordsScriptGoesWithoutOne)
{
    const struct {
        const char* head;
        const char* tail;
        const char* joined;
    } cases[] = {
        {"私信", "山风", "私信山风"},
        {"Message", "山风", "Message 山风"},
        {"Message", "Ada", "Message Ada"},
        {"私信", "Ada", "私信Ada"},
        {"Message ", "山风", "Message 山风"},
        {"Message", " 山风", "Message 山风"},
        {"チャット", "山风", "チャット山风"},
        {"메시지", "山风", "메시지山风"},
        {"私信：", "山风", "私信：山风"},
        {"འཕྲིན་", "山风", "འཕྲིན་ 山风"},
        {"", "山风", "山风"},
        {"Message", "", "Message"},
        // Broken bytes are joined as they are.
        {"\xE7\xA7", "山风", "\xE7\xA7 山风"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinedWords(c.head, c.tail), c.joined) << c.head << "|" << c.tail;
}

} // namespace
} // namespace velmora::test
