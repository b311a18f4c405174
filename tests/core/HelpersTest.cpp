/*
 * Covers small helpers for distances, masked account names, flags, file facts, service addresses,
 * title views and alerts. The pure ones are checked through tables of input and result. The others
 * read state shared by the process, namely the bundle's info values, the screen size and the
 * current language, so those tests set that state first and then call the helper. Service
 * addresses are built from the host set through ApiUrl, which rewrites the values in the bundle.
 */
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/ExtensionConfig.h"
#include "core/util/QuilTools.h"

#include "CoreTest.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace velmora::test {
namespace {

using HelpersTest = CoreTest;

TEST_F(HelpersTest, FriendlyDistance)
{
    // Below 1000 the metres are cut to full hundreds, with 100 as the least: 250 gives "200m" and
    // 999 gives "900m". From 1000 on, whole kilometres are shown, so 1999 is "1km". Numeric
    // strings work like numbers; null and negative values fall to "100m".
    struct Case {
        base::Json metres;
        const char* text;
    } cases[] = {
        {0, "100m"},
        {100, "100m"},
        {101, "100m"},
        {250, "200m"},
        {999, "900m"},
        {1000, "1km"},
        {1999, "1km"},
        {"250", "200m"},
        {"1500.9", "1km"},
        {-5, "100m"},
        {base::Json(), "100m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres.dump());
        EXPECT_EQ(BrintUtil::getFriendlyDistance(c.metres), c.text);
    }
}

TEST_F(HelpersTest, MaskingHidesTheMiddle)
{
    // A long number keeps its first three and last four digits. In an address, the part before the
    // first "@" is masked by its length: one character becomes "*", two or three keep the first,
    // and four keep three characters followed by "***". What follows the last "@" is kept.
    // Characters are counted, not bytes, so "张三" has length two. Text that is neither comes back
    // unchanged.
    struct Case {
        const char* text;
        const char* masked;
    } cases[] = {
        {"", ""},
        {"13812345678", "138****5678"},
        {"12345", "123****2345"},
        {"123", "****"},
        {"plain name", "plain name"},
        {"a@x.com", "*@x.com"},
        {"ab@x.com", "a*@x.com"},
        {"abc@x.com", "a**@x.com"},
        {"abcd@x.com", "abc***@x.com"},
        {"a@b@x.com", "*@x.com"},
        {"张三@x.com", "张*@x.com"},
        {"@x.com", "@x.***@x.com"},
        {"@", "@***@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuilTools::hideSomeMidStr(c.text), c.masked);
    }
}

TEST_F(HelpersTest, NumberAndPhoneChecks)
{
    // A number is one or more ASCII digits, so a sign, a letter, full-width digits or empty text
    // fail. A phone number is also exactly 11 digits long and starts with 1.
    struct Case {
        const char* text;
        bool number;
        bool phone;
    } cases[] = {
        {"13812345678", true, true},
        {"23812345678", true, false},
        {"138123456789", true, false},
        {"1381234567", true, false},
        {"1381234567a", false, false},
        {"", false, false},
        {"１３８", false, false},
        {"-1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuilTools::isNumber(c.text), c.number);
        EXPECT_EQ(QuilTools::isPhoneNumber(c.text), c.phone);
    }
}

TEST_F(HelpersTest, FlagNamesInBitOrder)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(QuilTools::getFlagArrayWithFlag(0), Names{});
    // 5 is 1 + 4, which picks the first and third names.
    EXPECT_EQ(QuilTools::getFlagArrayWithFlag(5), (Names{"置顶", "热门"}));
    // The order follows the bits, lowest first, not the order in which they are combined here.
    EXPECT_EQ(QuilTools::getFlagArrayWithFlag(256 | 64 | 8), (Names{"八卦", "禁止评论", "团购"}));
    EXPECT_EQ(QuilTools::getFlagArrayWithFlag(511),
        (Names{"置顶", "精华", "热门", "八卦", "首页推荐", "关联推荐", "禁止评论", "活动", "团购"}));
    // 512 is the first bit above the nine named ones and adds nothing.
    EXPECT_EQ(QuilTools::getFlagArrayWithFlag(512), Names{});
}

TEST_F(HelpersTest, AppKindAndFileFacts)
{
    EXPECT_EQ(QuilTools::getApp_kind(), "tolvex_10001");
    // The same identifier without its "tolvex_" prefix.
    EXPECT_EQ(QuilTools::getApp_kindNoTolvex(), "10001");
    EXPECT_EQ(QuilTools::getApp_ClientVer(), "nqz_wox_79701026");

    std::string path = base::documentsFolder() + "/file.txt";
    ASSERT_TRUE(base::writeFileAtomically(path, "abc"));
    EXPECT_EQ(BrintUtil::getFileSize(path), 3);
    EXPECT_EQ(BrintUtil::getFileSize(path + ".missing"), 0);
    // The well-known MD5 of "abc". A missing file gives no value here, unlike the size, which is
    // 0.
    EXPECT_EQ(QuilTools::getFileMD5WithPath(path), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(QuilTools::getFileMD5WithPath(path + ".missing"), std::nullopt);

    std::string uuid = QuilTools::getUUID();
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    // Both calls give the same text, so the identifier isn't made anew each time.
    EXPECT_EQ(QuilTools::getApp_Imei(), uuid);
}

TEST_F(HelpersTest, ServiceHostRepointsEveryHttpAddress)
{
    auto& bundle = base::Bundle::main();
    // The entries differ in form: host and port alone, with a path, with a scheme and another
    // host, a host without a port, and a value that isn't text.
    bundle.setInfoValue(
        "VelmoraServices", base::Json::parse(R"({"api":"127.0.0.1:8790","wallet":"127.0.0.1:8790/wallet",
                              "site":"http://example.test:80/site","im_server":"127.0.0.1","odd":5})"));
    bundle.setInfoValue("userPrivacy_url", "http://127.0.0.1:8790/site/user_agreement");
    bundle.setInfoValue("down_url", "http://127.0.0.1:8790/site/download");
    bundle.setInfoValue("management_url", "http://127.0.0.1:8790/site/manage");
    ApiUrl::setServiceHost("127.0.0.1:4242");
    const base::Json& services = bundle.infoValue("VelmoraServices");
    EXPECT_EQ(services["api"], "127.0.0.1:4242");
    EXPECT_EQ(services["wallet"], "127.0.0.1:4242/wallet");
    // The old host and port are replaced whatever they were, while the scheme and path stay.
    EXPECT_EQ(services["site"], "http://127.0.0.1:4242/site");
    EXPECT_EQ(services["im_server"], "127.0.0.1") << "a socket host has no port to replace";
    // Values that aren't text pass through untouched.
    EXPECT_EQ(services["odd"], 5);
    EXPECT_EQ(bundle.infoString("userPrivacy_url"), "http://127.0.0.1:4242/site/user_agreement");
    EXPECT_EQ(bundle.infoString("down_url"), "http://127.0.0.1:4242/site/download");
    EXPECT_EQ(bundle.infoString("management_url"), "http://127.0.0.1:4242/site/manage");
}

TEST_F(HelpersTest, ServiceAddresses)
{
    ApiUrl::setServiceHost("127.0.0.1:9000");
    const std::string base = "http://127.0.0.1:9000/10001";
    // The key is read from the bundle, so the expected addresses follow whatever is configured
    // there.
    const std::string key = "&secret_key=" + base::Bundle::main().infoString("secret_key");
    EXPECT_EQ(ApiUrl::baseUrlStr(), base);
    EXPECT_EQ(ApiUrl::v1BaseWithAction("upload/files"), base + "?action=upload/files" + key);
    EXPECT_EQ(ApiUrl::v1UploadImage(), base + "?action=comm/comm_up_img" + key);
    EXPECT_EQ(ApiUrl::getQMBaseUrl(), "http://127.0.0.1:9000/wallet/");
    // The test address is the same as the normal one.
    EXPECT_EQ(ApiUrl::getQMTestBaseUrl(), ApiUrl::getQMBaseUrl());
    EXPECT_EQ(ApiUrl::getSMSBaseUrl() + ApiUrl::getBangdingCodeStr(),
        "http://127.0.0.1:9000/sms/code/drawal_sms.jsp");
    EXPECT_EQ(ApiUrl::baseIMUrlStr(), "http://127.0.0.1:9000/im_token/");
    EXPECT_EQ(ApiUrl::serviceUrl("wallet_host"), "http://127.0.0.1:9000/wallet");
    // An unknown service name gives empty text, not an error.
    EXPECT_EQ(ApiUrl::service("no_such_host"), "");

    const std::string image = base + "?action=comm/comm_img" + key;
    // Without sizes both sides are 2000. With just a width of 100, the height becomes 200, as the
    // next check shows.
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(5), image + "&id=5&w=2000&h=2000&is_watermark=2");
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(5, 100), image + "&id=5&w=100&h=200&is_watermark=2");
    // This id is 2^53 + 1, which a double can't hold; passing through one would turn the final 3
    // into a 2.
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(9007199254740993LL, 150, 80, 1),
        image + "&id=9007199254740993&w=150&h=80&is_watermark=1");
    // Both audio addresses use the same action and differ in the requested format alone.
    EXPECT_EQ(ApiUrl::getNetAudioById("77"), base + "?action=sns/get_audio_k" + key + "&id=77&k=amr");
    EXPECT_EQ(ApiUrl::getNetFMAudioById("77"), base + "?action=sns/get_audio_k" + key + "&id=77&k=mp3");

    EXPECT_EQ(ApiUrl::friendListUrlStr(2), "sns/unkown_friends");
    EXPECT_EQ(ApiUrl::myFeedsUrlStr(3), "c/user_feeds_me");
    // An index outside the list gives empty text, at the upper end here and below zero in the next
    // check.
    EXPECT_EQ(ApiUrl::friendListUrlStr(4), "");
    EXPECT_EQ(ApiUrl::myFeedsUrlStr(-1), "");
}

TEST_F(HelpersTest, ScreenPixelsAndTitleViewFollowTheScreenWidth)
{
    // Pixels are twice the size in points: 320 x 568 gives "640*1136". The title view is 200 wide
    // and centred, so its x is (width - 200) / 2, for example 87.5 at 375. The font grows from 17
    // to 18 at a width of 414.
    struct Case {
        double width;
        double height;
        const char* pixes;
        double titleX;
        double fontSize;
    };
    const Case cases[]
        = {{320, 568, "640*1136", 60, 17}, {375, 667, "750*1334", 87.5, 17}, {414, 736, "828*1472", 107, 18}};
    for (const Case& c : cases) {
        // Must come before the calls below, which take their measures from the main screen.
        ui::Screen::main().setSize({c.width, c.height});
        EXPECT_EQ(QuilTools::getPixes(), c.pixes);
        EXPECT_EQ(ExtensionConfig::getPostWidth(), c.width - 30);

        auto view = QuilTools::getNavTitleView("频道");
        EXPECT_EQ(view->frame(), (gfx::Rect{c.titleX, 0, 200, 44})) << c.width;
        ASSERT_EQ(view->subviews().size(), 2u);
        auto label = std::dynamic_pointer_cast<ui::Label>(view->subviews()[0]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "频道");
        EXPECT_EQ(label->font().pointSize(), c.fontSize) << c.width;
        // The hairline lies in the bottom half point of the 44-point view and reaches past both
        // screen edges: at width 320 the view starts at 60, so the line runs from -140 to 380.
        EXPECT_EQ(view->subviews()[1]->frame(), (gfx::Rect{-200, 43.5, c.width + 200, 0.5})) << c.width;

        // Longer words widen it, up to what the bar's buttons leave, and shrink past that.
        for (const char* title : {"System messages", "Messages from the community"}) {
            SCOPED_TRACE(title);
            auto wide = QuilTools::getNavTitleView(title, 0.5, 100);
            auto words = std::dynamic_pointer_cast<ui::Label>(wide->subviews()[0]);
            ASSERT_TRUE(words);
            const auto drawn = words->drawnText();
            ASSERT_TRUE(drawn);
            // A title that is too long is drawn smaller, not cut off.
            EXPECT_FALSE(drawn->cut);
            EXPECT_LE(wide->frame().width(), c.width - 140);
            // The view stays centred however wide it gets; the tolerance absorbs floating-point
            // error.
            EXPECT_NEAR(wide->frame().midX(), c.width / 2, 1e-9);
        }
    }
}

TEST_F(HelpersTest, AlertsCarryTheirTextsButtonsAndTag)
{
    QLLocalizable::setUserlanguage("en");
    // The message comes first and the title second, the reverse of Showtitle below. Both texts are
    // shown as passed, although the language is English.
    auto shown = BrintUtil::showMsg("网络错误", "提示");
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->title(), "提示");
    EXPECT_EQ(shown->message(), "网络错误");
    ASSERT_EQ(shown->numberOfButtons(), 1);
    EXPECT_EQ(shown->buttonTitleAtIndex(0), "OK") << "the button title is looked up in the language";

    auto configured = BrintUtil::Showtitle("标题", "内容", "取消", "确定", {}, 7);
    // Showtitle hands back the alert without showing it, which is left to the caller.
    EXPECT_FALSE(configured->isVisible());
    EXPECT_EQ(configured->tag(), 7);
    EXPECT_EQ(configured->numberOfButtons(), 2);
    // The cancel button takes index 0, so the other button starts at 1.
    EXPECT_EQ(configured->firstOtherButtonIndex(), 1);
    // An empty title for the other button leaves it out.
    EXPECT_EQ(BrintUtil::Showtitle("t", "m", "取消", "", {}, 0)->numberOfButtons(), 1);
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace
} // namespace velmora::test
