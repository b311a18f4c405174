/*
 * Checks the settings page and the language page: which rows show, how shared text is cut, what
 * each cache clearing removes, when an update is offered, and which language wins. The settings
 * tests work on real files in the caches folder and on replies handed straight to the page. The
 * language tests write the community's list of codes into the settings before building the page,
 * because its rows come from that list. The last test carries a saved choice through new settings,
 * a logout and a restart.
 */
#include "me/settings/KRSelectLanguageTableVC.h"
#include "me/settings/MySettingTableVC.h"
#include "me/tab/MyTableViewController.h"

#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "core/app/AppSettingDocument.h"
#include "core/app/ChosenLanguage.h"
#include "core/app/KRAPPObject.h"
#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace settings_test {

class SettingsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Builds a new page on each call, so a setting edited beforehand shows in its rows.
    void open()
    {
        page = std::make_shared<MySettingTableVC>();
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        ui.settle();
    }
    // Creates the parent folders and a one-byte file below the caches folder. For a plain name
    // such as "loose.txt" the parent is the caches folder itself.
    void put(const std::string& relative)
    {
        const std::string path = base::cachesFolder() + "/" + relative;
        base::createFolder(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(base::writeFileAtomically(path, "x"));
    }
    bool exists(const std::string& relative)
    {
        return base::fileExists(base::cachesFolder() + "/" + relative);
    }
    // Clearing finishes later than the call, so the files may be checked only after its message is
    // on screen. The two clearings have different messages, so one can't be taken for the other.
    void finishClearing(const char* done)
    {
        ASSERT_TRUE(pumpUntil([&] {
            ui.settle();
            return ui.findText(done) != nullptr;
        }));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MySettingTableVC> page;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

TEST_F(SettingsTest, TheLanguageRowShowsOnlyWhenTheCommunityOffersLanguages)
{
    // The flag is set before the page opens; with it the table has two sections, without it one.
    for (bool offered : {false, true}) {
        editSetting([&](KRAppSetting& s) { s.isOpenLanguages = offered; });
        open();
        EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), offered ? 2 : 1);
        EXPECT_EQ(static_cast<bool>(ui.findText("多语言")), offered);
    }
}

TEST_F(SettingsTest, TheShareTextIsCutAtEightyUnitsNeverInsideACharacter)
{
    const std::string eighty(80, 'a');
    EXPECT_EQ(MySettingTableVC::shareText(eighty), eighty);
    // One unit over the limit loses just that unit.
    EXPECT_EQ(MySettingTableVC::shareText(eighty + "b"), eighty);
    // An emoji takes two units: one starting at unit 79 would end past 80 and is dropped whole.
    const std::string emojiAcross = std::string(79, 'a') + "😀" + "tail";
    EXPECT_EQ(MySettingTableVC::shareText(emojiAcross), std::string(79, 'a'));
    // Each of these Chinese characters is one UTF-16 unit but three bytes in UTF-8: 78 letters and
    // two characters make exactly 80 units, though 84 bytes. The limit therefore counts units, not
    // bytes.
    const std::string chinese = std::string(78, 'a') + "山间徒步";
    EXPECT_EQ(base::utf16Length(MySettingTableVC::shareText(chinese)), 80U);
}

TEST_F(SettingsTest, ClearingCachesKeepsTheDownloadsAndTheFileCacheRemovesExactlyThem)
{
    // One file in each kind of place: two subfolders, the caches folder itself, and the download
    // folder that the first clearing must spare.
    put("images/a.png");
    put("voice/b.acc");
    put("loose.txt");
    put("download/c.pdf");
    open();
    page->removeOtherCache();
    finishClearing("图片和语音缓存已清空");
    EXPECT_FALSE(exists("images/a.png"));
    EXPECT_FALSE(exists("voice"));
    EXPECT_FALSE(exists("loose.txt"));
    EXPECT_TRUE(exists("download/c.pdf"));

    // The first clearing removed the other image, so a new one is needed to show that the file
    // cache leaves images alone.
    put("images/d.png");
    page->removeFileCache();
    finishClearing("文件缓存已清空");
    EXPECT_FALSE(exists("download"));
    EXPECT_TRUE(exists("images/d.png"));
    // The list of files held in memory has to be empty too, or it would name files that are no
    // longer on disk.
    EXPECT_TRUE(KRAPPObject::shareObject().fileModelArrM().empty());
}

TEST_F(SettingsTest, AnyOtherStoreVersionOffersTheUpdate)
{
    open();
    struct Case {
        const char* version;
        bool offered;
    };
    for (const Case& c : {Case{"2.8.19.1", false}, Case{"2.8.0", true}, Case{"2.9.0", true}}) {
        page->handleVersionReply({{"resultCount", 1},
            {"results", {{{"version", c.version}, {"trackViewUrl", "https://apps.example/velmora"}}}}});
        ui.settle();
        const auto alerts = alertsOnScreen();
        ASSERT_EQ(alerts.size(), 1U) << c.version;
        if (c.offered)
            EXPECT_EQ(alerts[0], std::string("更新:最新版本为") + c.version + ",是否更新？");
        else
            EXPECT_EQ(alerts[0], "更新:此版本为最新版本");
        // The button depends on the alert, and tapping it closes the alert so that the next round
        // finds one and not two.
        ASSERT_TRUE(ui.tap(c.offered ? "立即更新" : "确定"));
        ui.settle();
    }
    // Two of the three versions were offered, so the store address was opened twice; the plain
    // notice opened nothing.
    EXPECT_EQ(ui::Application::shared().openedURLs(),
        (std::vector<std::string>(2, "https://apps.example/velmora")));
    // A store that knows no such app and a reply that is null both pass without an alert.
    page->handleVersionReply({{"resultCount", 0}, {"results", base::Json::array()}});
    page->handleVersionReply(nullptr);
    ui.settle();
    EXPECT_TRUE(alertsOnScreen().empty());
}

class LanguageTest : public SettingsTest {
protected:
    // The codes are saved before the controller is made. It is presented over a host, so that
    // leaving or saving has something to return to.
    void openLanguages(std::vector<std::string> codes)
    {
        editSetting([&](KRAppSetting& s) { s.languages = std::move(codes); });
        languages = std::make_shared<KRSelectLanguageTableVC>();
        auto host = std::make_shared<ui::ViewController>();
        window->setRootViewController(host);
        host->presentViewController(std::make_shared<ui::NavigationController>(languages), false);
        ui.settle();
    }
    std::string rowText(long row)
    {
        return languages->tableView()->cellForRowAtIndexPath({0, row})->textLabel()->text();
    }
    std::shared_ptr<KRSelectLanguageTableVC> languages;
};

// Each language's name reads as large as the others and sits on its row's middle: Tibetan's letters,
// smaller at one size and high in their line, were neither.
TEST_F(LanguageTest, EveryNameIsAsLargeAndOnItsRowsMiddle)
{
    // The order matters below: heights[0] is the Chinese name and heights[2] the Tibetan one.
    openLanguages({"zh", "en", "bo"});
    std::vector<double> heights;
    for (long row = 0; row < 3; ++row) {
        auto cell = languages->tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        SCOPED_TRACE(cell->textLabel()->text());
        cell->layoutIfNeeded();
        const auto drawn = cell->textLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
        // Measures the drawn letters and not the label's frame, moved into the row's coordinates.
        // A label can sit in the middle while its letters don't.
        const ui::Rect ink = cell->textLabel()->convertRectTo(drawn->ink, cell->contentView().get());
        EXPECT_NEAR(ink.midY(), cell->contentView()->bounds().height() / 2, 1.0);
        EXPECT_GE(ink.minY(), 0);
        EXPECT_LE(ink.maxY(), cell->contentView()->bounds().height());
        heights.push_back(ink.height());
    }
    // As tall as the Chinese name's letters, give or take a tenth.
    EXPECT_GE(heights[2], heights[0] * 0.9);
    // The upper bound is wider than the lower: letters 16 high in Chinese allow 14.4 to 20 in
    // Tibetan.
    EXPECT_LE(heights[2], heights[0] * 1.25);
}

TEST_F(LanguageTest, RowsFollowTheCommunityListAndSavingSwitchesLaterTexts)
{
    openLanguages({"en", "bo", "zh", "fr"});
    ASSERT_EQ(languages->dataList().size(), 4U);
    EXPECT_EQ(rowText(0), "English");
    EXPECT_EQ(rowText(1), "བོད་ཡིག");
    EXPECT_EQ(rowText(2), "简体中文");
    EXPECT_EQ(rowText(3), "") << "an unknown code has no text";
    // The language in use is marked when the page opens, here the third row. The unknown code
    // isn't marked.
    EXPECT_TRUE(languages->dataList()[2].isSelected);
    EXPECT_FALSE(languages->dataList()[3].isSelected);

    // Back discards a tapped row.
    languages->didSelectRowAtIndexPath(*languages->tableView(), {0, 0});
    // Tapping only marks a row; nothing is switched or kept until saveLanguage().
    languages->back();
    ui.settle();
    EXPECT_EQ(QLLocalizable::userLanguage(), "zh-Hans");
    EXPECT_EQ(QLLocalizable::localizedString("设置"), "设置");

    // Saving the unknown code keeps the language and closes.
    openLanguages({"en", "bo", "zh", "fr"});
    languages->didSelectRowAtIndexPath(*languages->tableView(), {0, 3});
    languages->saveLanguage();
    ui.settle();
    EXPECT_EQ(QLLocalizable::userLanguage(), "zh-Hans");
    // No choice is on record, so the unknown code can't come back at the next start.
    EXPECT_FALSE(chosenlanguage::stored());

    openLanguages({"en", "bo", "zh"});
    languages->didSelectRowAtIndexPath(*languages->tableView(), {0, 0});
    // The mark moves with the tap: the new row gains it and the language in use loses it, before
    // anything is saved.
    EXPECT_TRUE(languages->dataList()[0].isSelected);
    EXPECT_FALSE(languages->dataList()[2].isSelected);
    languages->saveLanguage();
    ui.settle();
    EXPECT_EQ(QLLocalizable::userLanguage(), "en");
    EXPECT_EQ(QLLocalizable::localizedString("设置"), "Settings");
}

TEST_F(LanguageTest, TheMembersChoiceOutlivesSettingsParsesRelaunchesAndLogouts)
{
    // Before any choice, a parse switches to the last listed language.
    appsetting::languagesWithJSON(settingsDocument({{"language", "en|bo"}}));
    EXPECT_EQ(QLLocalizable::userLanguage(), "bo-CN");

    openLanguages({"en", "bo", "zh"});
    languages->didSelectRowAtIndexPath(*languages->tableView(), {0, 0});
    languages->saveLanguage();
    ui.settle();

    // The last code listed is now bo, which would win as it did above; the member's saved English
    // has to outrank it.
    appsetting::languagesWithJSON(settingsDocument({{"language", "zh|bo"}}));
    EXPECT_EQ(QLLocalizable::userLanguage(), "en");
    appsetting::sd_languages();
    EXPECT_EQ(QLLocalizable::userLanguage(), "en");

    // An account is saved first, so that there is a signed-in member for logout() to end.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    auto tab = std::make_shared<MyTableViewController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(tab));
    ui.settle();
    tab->logout();
    restartProcess();
    // Sets Chinese again after the restart, and the list below ends in zh. Neither leads to
    // English, so the result can come only from the saved choice.
    QLLocalizable::initUserLanguageToChinese();
    appsetting::languagesWithJSON(settingsDocument({{"language", "en|zh"}}));
    EXPECT_EQ(QLLocalizable::userLanguage(), "en");
    EXPECT_EQ(QLLocalizable::localizedString("设置"), "Settings");
}

} // namespace settings_test
