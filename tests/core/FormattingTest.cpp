/*
 * Checks the helpers that turn times, counts, colours, markup, JSON and file sizes into values for
 * display. Many tests walk a table that pairs an input with its exact result, placed on both sides
 * of a boundary. The fixture first sets the language to Chinese and moves the test clock to kNow,
 * because the relative times and units depend on both. Tests that switch the language do so before
 * the calls that read it.
 */
#include "core/util/HNPExtension.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/TimeUtil.h"
#include "core/util/html.h"
#include "core/util/json.h"

#include "CoreTest.h"

#include "base/Files.h"
#include "base/KeyedArchive.h"

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace velmora::test {
namespace {

// 2026-06-30 08:00 in Shanghai.
constexpr long long kNow = 1782777600;

class FormattingTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // advance() takes a distance, not a point in time, so it gets the difference between kNow
        // and the clock's present time.
        advance(static_cast<double>(kNow) - base::clock().wallTime());
        ASSERT_EQ(TimeUtil::getCurrentTimestamp(), kNow);
    }
};

TEST_F(FormattingTest, FriendlyTimesAtEachBoundary)
{
    // Ages are in seconds. Whole units are cut, not rounded: 3599 s is 59 minutes. At exactly
    // 86400 s the text changes to a date. Going back 180 days and 8 hours from 30 June 08:00 lands
    // on 1 January 00:00; one second more falls in 2025, and the year appears. Future times read
    // as "刚刚".
    struct Case {
        long long ago;
        const char* simple;
        const char* post;
    } cases[] = {
        {-100, "刚刚", "刚刚"},
        {0, "刚刚", "刚刚"},
        {59, "刚刚", "刚刚"},
        {60, "1分钟前", "1分钟前"},
        {3599, "59分钟前", "59分钟前"},
        {3600, "1小时前", "1小时前"},
        {86399, "23小时前", "23小时前"},
        {86400, "06-29 08:00", "06-29"},
        {180 * 86400 + 8 * 3600, "01-01 00:00", "01-01"},
        {180 * 86400 + 8 * 3600 + 1, "2025-12-31", "2025-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago);
        EXPECT_EQ(TimeUtil::getFriendlySimpleTime(kNow - c.ago), c.simple);
        EXPECT_EQ(TimeUtil::getPostTime(kNow - c.ago), c.post);
    }
    // A JSON string of digits is accepted like a number.
    EXPECT_EQ(TimeUtil::getFriendlySimpleTime(base::Json(std::to_string(kNow - 120))), "2分钟前");
    QLLocalizable::setUserlanguage("en");
    EXPECT_EQ(TimeUtil::getFriendlySimpleTime(kNow - 120), "2 min ago");
}

TEST_F(FormattingTest, OtherTimeHelpers)
{
    EXPECT_EQ(TimeUtil::getFriendlyTime(kNow - 86400), "06-29 08:00");
    // 180 days back from 30 June is 1 January, and 20 more give 12 December.
    EXPECT_EQ(TimeUtil::getFriendlyTime(kNow - 200 * 86400), "2025-12-12");
    EXPECT_TRUE(TimeUtil::is24Inner(kNow - 86399));
    // The limit is exclusive: an age of 86400 s is already outside, while a future time counts as
    // inside.
    EXPECT_FALSE(TimeUtil::is24Inner(kNow - 86400));
    EXPECT_TRUE(TimeUtil::is24Inner(kNow + 5000));
    EXPECT_EQ(TimeUtil::getDateYearStr(static_cast<double>(kNow)), "2026");
    // The text is read as Shanghai time, so 08:00 is midnight UTC, and the fraction is kept.
    EXPECT_DOUBLE_EQ(TimeUtil::getTimeIntervalFromString("2026-01-01 08:00:00.500"), 1767225600.5);
    // A date without a time of day doesn't fit the format and gives 0.
    EXPECT_EQ(TimeUtil::getTimeIntervalFromString("2026-01-01"), 0);
    // Three quarters of a second tell cutting from rounding: the whole-second timestamp must stay
    // at kNow, while the double carries the fraction.
    advance(0.75);
    EXPECT_EQ(TimeUtil::getCurrentTimestamp(), kNow);
    EXPECT_DOUBLE_EQ(TimeUtil::getCurrentTimestampDouble(), kNow + 0.75);
}

TEST_F(FormattingTest, ExtremeTimesGiveATextAndNeverOverflow)
{
    for (long long time : {LLONG_MIN, LLONG_MAX, -1LL, 0LL}) {
        SCOPED_TRACE(time);
        // The results are dropped on purpose; the calls just have to return for the extreme
        // values.
        TimeUtil::getFriendlySimpleTime(time);
        TimeUtil::getPostTime(time);
        TimeUtil::getFriendlyTime(time);
    }
    // A plain kNow - LLONG_MIN overflows; wrapped around it would be negative, look like a future
    // time and give true.
    EXPECT_FALSE(TimeUtil::is24Inner(LLONG_MIN));
    EXPECT_TRUE(TimeUtil::is24Inner(LLONG_MAX));
}

// Chinese shows one decimal from 10000 and none from 100000, then moves to the next unit at
// 10000000 and again drops the decimal at 1000000000. The raw count picks the form before
// rounding: 99999 is 9.9999 and prints as "10.0万", while 100000 prints as "10万".
TEST_F(FormattingTest, ShortCounts)
{
    // Chinese and Tibetan count in ten thousands, each with its own unit word; English in thousands.
    struct Case {
        long long n;
        const char* chinese;
        const char* english;
        const char* tibetan;
    } cases[] = {
        {-5, "-5", "-5", "-5"},
        {0, "0", "0", "0"},
        {9999, "9999", "9999", "9999"},
        {10000, "1.0万", "10.0K", "ཁྲི་1.0"},
        {10050, "1.0万", "10.1K", "ཁྲི་1.0"},
        {12345, "1.2万", "12.3K", "ཁྲི་1.2"},
        {15000, "1.5万", "15.0K", "ཁྲི་1.5"},
        {99999, "10.0万", "100.0K", "ཁྲི་10.0"},
        {100000, "10万", "100K", "ཁྲི་10"},
        {1234567, "123万", "1.2M", "ཁྲི་123"},
        {9999999, "1000万", "10.0M", "ཁྲི་1000"},
        {10000000, "0.1亿", "10.0M", "དུང་ཕྱུར་0.1"},
        {100000000, "1.0亿", "100M", "དུང་ཕྱུར་1.0"},
        {999999999, "10.0亿", "1000M", "དུང་ཕྱུར་10.0"},
        {1000000000, "10亿", "1.0B", "དུང་ཕྱུར་10"},
        {123456789012LL, "1235亿", "123.5B", "དུང་ཕྱུར་1235"},
    };
    // Each language is paired with a pointer to its column in Case, so one loop checks all three.
    for (const auto& [code, column] : {std::pair{"zh-Hans", &Case::chinese}, std::pair{"en", &Case::english},
             std::pair{"bo-CN", &Case::tibetan}}) {
        QLLocalizable::setUserlanguage(code);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(code) + " " + std::to_string(c.n));
            EXPECT_EQ(KRNumberUtil::shortStringByInteger(c.n), c.*column);
        }
    }
    // The loop ended in Tibetan, and the results below are Chinese.
    QLLocalizable::setUserlanguage("zh-Hans");
    EXPECT_EQ(KRNumberUtil::shortStringByString("12345"), "1.2万");
    // Text that is no number counts as zero.
    EXPECT_EQ(KRNumberUtil::shortStringByString("abc"), "0");
    EXPECT_EQ(KRNumberUtil::shortStringByNumber(12345.9), "1.2万");
}

TEST_F(FormattingTest, ColoursFromHexText)
{
    const gfx::Color red{1, 0, 0, 1};
    const gfx::Color grey{221 / 255.0, 221 / 255.0, 221 / 255.0, 1};
    // Six digits are read in pairs. Of eight, the first two are dropped and alpha stays 1; of
    // seven, the last is ignored. Other lengths give the grey. A pair is read up to its first bad
    // digit, so "1G" is 1 and "GG" is 0. Length counts characters, not bytes: the six Chinese
    // characters reach the pair reading and give black.
    struct Case {
        const char* text;
        gfx::Color color;
    } cases[] = {
        {"#ff0000", red},
        {"FF0000", red},
        {"80FF0000", red},
        {" #ff0000\n", red},
        {"FF00001", red},
        {"#00FF7F", {0, 1, 127 / 255.0, 1}},
        {"#F00", grey},
        {"", grey},
        {"#", grey},
        {"#FF0000FF0", grey},
        {"GG0000", {0, 0, 0, 1}},
        {"1G0000", {1 / 255.0, 0, 0, 1}},
        {"红色红色红色", {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(html::colorWithHexString(c.text), c.color);
    }
}

TEST_F(FormattingTest, MarkupReadsAsItsText)
{
    // A line break and the end of a paragraph each become a newline. Script and style contents
    // vanish with their tags. A quote opens a value right after "=", with or without spaces, but
    // not in the middle of an unquoted one.
    const std::pair<const char*, const char*> cases[] = {
        {R"(报名在<a href="http://h/site/Hills5102">活动页</a>，截止周五。<br>想聊聊？)",
            "报名在活动页，截止周五。\n想聊聊？"},
        {"<p>一段</p><p>两段</p>", "一段\n两段\n"},
        {"A &amp; B &lt;c&gt; &quot;d&quot; &#39;e&#39; &#x4E2D;&#25991;&nbsp;!",
            "A & B <c> \"d\" 'e' 中文\u00A0!"},
        {"<style>p{color:red}</style><script>if (a<b) x();</script>正文", "正文"},
        {"<!-- 注释 -->可见", "可见"},
        // A comment hides the tags inside it; a ">" in a quoted value ends no tag.
        {"<!-- <b>隐藏</b> -->可见", "可见"},
        {"前<!-- 没有结尾 <b>x</b>", "前"},
        {R"(<a title="x>属性泄漏">链接</a>)", "链接"},
        {"<img alt='a>b' src=x>图", "图"},
        {R"(<a title = "x>y" href=z>链接</a>)", "链接"},
        {R"(<p class=a"b>引号不开值</p>)", "引号不开值\n"},
        // An "&" is no reference when its ";" lies past the longest name.
        {"&amp &#x4E2D;;&aaaaaaaaaaaaaaa;", "&amp 中;&aaaaaaaaaaaaaaa;"},
        // Not markup: stays as written.
        {"1 < 2 && 3 > 2; &unknown; &#xD800; &#;", "1 < 2 && 3 > 2; &unknown; &#xD800; &#;"},
        {"半截<a href=", "半截"},
        {"", ""},
    };
    for (const auto& [markup, text] : cases)
        EXPECT_EQ(html::textOfMarkup(markup), text) << markup;
}

// Hostile markup costs a few looks per byte: an "&" looks for its ";" only as far as the longest
// reference, and a tag, comment or value left open is read once to its end.
TEST_F(FormattingTest, MarkupIsReadInTimeLinearInItsSize)
{
    constexpr size_t kSize = 64 * 1024;
    const std::pair<const char*, std::string> cases[] = {
        {"ampersands", std::string(kSize, '&')},
        {"ampersands before a semicolon", std::string(kSize, '&') + ";"},
        {"open tags",
            [] {
                std::string text;
                // Whole pieces are added, so the text may end slightly above kSize; the limit
                // below uses the real size.
                while (text.size() < kSize)
                    text += "<a<b ";
                return text;
            }()},
        {"open comments",
            [] {
                std::string text;
                while (text.size() < kSize)
                    text += "x<!--";
                return text;
            }()},
        {"quotes",
            [] {
                // Each quoted ">" must be passed over, and the one real end of the tag is the last
                // byte.
                std::string text = "<a ";
                while (text.size() < kSize)
                    text += "t=\">\" ";
                return text + ">";
            }()},
        {"open scripts",
            [] {
                std::string text;
                while (text.size() < kSize)
                    text += "<script>&lt";
                return text;
            }()},
    };
    for (const auto& [name, markup] : cases) {
        // The counter adds up over calls, so it is reset to measure each case alone.
        html::resetMarkupBytesReadForTesting();
        html::textOfMarkup(markup);
        // Counting bytes keeps the check independent of machine speed. For 65536 bytes the limit
        // is about one million reads, whereas rescanning the rest from each byte would take about
        // two thousand million.
        EXPECT_LE(html::markupBytesReadForTesting(), 16 * markup.size()) << name;
    }
}

TEST_F(FormattingTest, ColoursToHexAndVariants)
{
    EXPECT_EQ(html::changeUIColorToRGB({1, 0, 0, 1}), "#FF0000");
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 7F, and 0.25 * 255 = 63.75 gives 3F.
    EXPECT_EQ(html::changeUIColorToRGB({0.5, 0.25, 1, 1}), "#7F3FFF");
    // Values outside 0 to 1 are clamped, and NaN becomes 00.
    EXPECT_EQ(html::changeUIColorToRGB({2, -1, std::nan(""), 1}), "#FF0000");
    EXPECT_EQ(html::ToHex(171), "AB");
    EXPECT_EQ(html::ToHex(300), "FF");
    EXPECT_EQ(html::ToHex(-1), "00");

    // Pure white and pure black each move by a hundredth towards the middle, even under the
    // lighter call for white.
    EXPECT_EQ(html::lighterColor(gfx::Color::white(1)), gfx::Color::white(0.99));
    EXPECT_EQ(html::darkerColor(gfx::Color::black()), gfx::Color::white(0.01));
    gfx::Color darker = html::darkerColor({1, 0, 0, 0.5});
    // Darkening scales by 0.75 and leaves alpha as it was.
    EXPECT_NEAR(darker.red, 0.75, 1e-9);
    EXPECT_NEAR(darker.green, 0, 1e-9);
    EXPECT_EQ(darker.alpha, 0.5);
    gfx::Color lighter = html::lighterColor({0.4, 0.2, 0.2, 1});
    // Lightening scales by 1.3: 0.4 becomes 0.52 and 0.2 becomes 0.26. A channel at 0.9 would
    // reach 1.17 and stops at 1.
    EXPECT_NEAR(lighter.red, 0.52, 1e-9);
    EXPECT_NEAR(lighter.green, 0.26, 1e-9);
    EXPECT_NEAR(html::lighterColor({0.9, 0.9, 0.9, 1}).red, 1.0, 1e-9);

    EXPECT_TRUE(html::isClearColor(gfx::Color::clear()));
    EXPECT_FALSE(html::isClearColor(gfx::Color::black()));
    EXPECT_TRUE(html::isLighterColor({0.5, 0.5, 0.5, 1}));
    EXPECT_FALSE(html::isLighterColor({0.9, 0.3, 0.2, 1}));
}

TEST_F(FormattingTest, JsonTextOfCollections)
{
    EXPECT_EQ(json::JsonString(base::Json{{"a", 1}}), "{\n  \"a\": 1\n}");
    EXPECT_EQ(json::JsonString(base::Json::array({"话题"})), "[\n  \"话题\"\n]");
    // Binary data and infinity have no JSON form, so the whole text is refused, even when the
    // value lies deep inside.
    EXPECT_EQ(json::JsonString(base::Json{{"a", base::KeyedArchive::data("x")}}), std::nullopt);
    EXPECT_EQ(json::JsonString(base::Json{{"a", {INFINITY}}}), std::nullopt);
    // A bare string is valid JSON, but the top level must be an object or array here.
    EXPECT_EQ(json::JsonString(base::Json("text")), std::nullopt);
}

TEST_F(FormattingTest, RemoveImgKeepsTheFirstNonEmptyPiece)
{
    // The text is split at "[img:" and the first piece that isn't empty is returned.
    // "[img:[img:5]" splits into two empty pieces and "5]". Without the colon, "[img" is no
    // separator and stays.
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"[img:12]after", "12]after"},
        {"before[img:12]", "before"},
        {"[img:[img:5]", "5]"},
        {"[img:", ""},
        {"[img:[img:", ""},
        {"[img", "[img"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HNPExtension::removeIMG(c.text), c.result);
    }
}

TEST_F(FormattingTest, FileSizeOfFilesAndFoldersIs64Bit)
{
    std::string folder = home() + "/sizes";
    ASSERT_TRUE(base::createFolder(folder + "/inner"));
    ASSERT_TRUE(base::writeFileAtomically(folder + "/a", std::string(100, 'a')));
    ASSERT_TRUE(base::writeFileAtomically(folder + "/inner/b", std::string(23, 'b')));
    // Folders are summed with their subfolders: 100 + 23 bytes.
    EXPECT_EQ(HNPExtension::fileSize(folder), 123);
    EXPECT_EQ(HNPExtension::fileSize(folder + "/a"), 100);
    EXPECT_EQ(HNPExtension::fileSize(folder + "/missing"), 0);

    // A sparse file larger than 4 GiB takes no disk space.
    std::string big = home() + "/big";
    int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data. Its size exceeds 2^32, so a 32-bit count would wrap
    // to 705032704.
    ASSERT_EQ(::ftruncate(fd, 5'000'000'000LL), 0);
    ::close(fd);
    EXPECT_EQ(HNPExtension::fileSize(big), 5'000'000'000LL);
}

} // namespace
} // namespace velmora::test
