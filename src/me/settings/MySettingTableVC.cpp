/*
 * Shows the settings rows and carries out what they offer. A tap goes by section and row to
 * sharing, to one of two cache clearings or to the language page, which is presented in a
 * navigation controller of its own. Both clearings delete on the background queue, keep their task
 * in clearing_ and report through showDone(). The version check is a separate path: its reply is
 * compared with the bundle's version, and an update alert leaves the store address in
 * versionURlString_ for the alert's button to open.
 */
#include "me/settings/MySettingTableVC.h"

#include "me/settings/KRSelectLanguageTableVC.h"
#include "me/tab/MyTableViewCell.h"

#include "uikit/controls/Praise.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/HNPExtension.h"
#include "web/browser/ShareMenu.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Utf16.h"
#include "core/app/KRAPPObject.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRCheckVersion.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "kits/ShareSheet.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace {

// The one folder under the caches that removeOtherCache() spares and removeFileCache() deletes.
constexpr const char* kDownloadFolder = "download";

} // namespace

MySettingTableVC::MySettingTableVC()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
}

void MySettingTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    title->setText(localized("设置"));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(16));
    title->setTextColor(ui::Color::rgb(87, 95, 103));
    navigationItem().setTitleView(title);
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(243, 245, 246));
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    separator::bottomSeparatorHidden(*table);
    // The negative top inset pulls the grouped table's content up by 20 points; the bottom gains
    // the same amount.
    table->setContentInset({-20, 0, 20, 0});
    table->registerCell("Cell", [](const std::string& id) { return std::make_shared<MyTableViewCell>(id); });
}

long MySettingTableVC::numberOfSectionsInTableView(ui::TableView&)
{
    // The language row is a section of its own, so leaving it out does not shift the row numbers
    // of the first section.
    return KRAppSetting::standardSetting()->isOpenLanguages ? 2 : 1;
}

double MySettingTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return MyTableViewCell::heightWithCell();
}

std::shared_ptr<ui::TableViewCell> MySettingTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyTableViewCell>(
        tableView, "Cell", [&] { return std::make_shared<MyTableViewCell>("Cell"); });
    struct Row {
        const char* image;
        const char* text;
    };
    static constexpr Row kRows[] = {{wire("my_分享应用.png"), textKey("分享应用")},
        {wire("my_清除图片缓存.png"), textKey("清除图片和语音缓存")},
        {wire("文件.png"), textKey("清除文件缓存")}, {wire("关于应用2.png"), textKey("多语言")}};
    // Turns a position into an index of kRows: rows 0 to 2 of the first section map to themselves,
    // with anything beyond clamped to 2, and the language section gives 3.
    const size_t index = indexPath.section == 0 ? static_cast<size_t>(std::clamp(indexPath.row, 0L, 2L)) : 3;
    // A picture that cannot be found becomes an empty image, so the row still shows its title.
    gfx::Image image = gfx::Image::named(kRows[index].image).value_or(gfx::Image());
    // Index 2, the file cache row, is the one whose icon is cut to a circle.
    cell->configure({index == 2 ? HNPExtension::circleImage(image) : image, localized(kRows[index].text)});
    return cell;
}

void MySettingTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == 1) {
        selectLanguage();
        return;
    }
    switch (indexPath.row) {
    case 0:
        shareMyApp();
        break;
    case 1:
        removeOtherCache();
        break;
    default:
        removeFileCache();
        break;
    }
}

std::string MySettingTableVC::shareText(const std::string& tips)
{
    // The length is counted in UTF-16 units, not bytes or characters: a text of exactly 80 units
    // is returned whole, one of 81 is cut.
    if (base::utf16Length(tips) <= kShareTipsLength)
        return tips;
    return base::utf16Substring(tips, 0, kShareTipsLength);
}

void MySettingTableVC::shareMyApp()
{
    const auto& bundle = base::Bundle::main();
    kits::ShareContent content;
    content.content = shareText(bundle.infoString("share_tips"));
    // The bundle holds the logo as an image id, which is turned into the address of a picture at
    // width 100.
    content.imageUrl = ApiUrl::getImageUrlStrFromID(base::longLongValue(bundle.infoValue("app_logo")), 100);
    content.title = bundle.infoString("app_name");
    content.url = bundle.infoString("down_url");
    content.mediaType = kits::ShareContent::MediaType::Link;

    kits::ShareOptions options;
    options.title = localized("分享");
    options.autoAuth = true;
    options.allowCallback = false;
    options.authViewStyle = 2;
    options.qqButtonHidden = true;
    options.wxSessionButtonHidden = true;
    options.wxTimelineButtonHidden = true;
    options.autoEditorKeyboard = false;
    // Runs when the share editor is about to appear and replaces its title and button colours. It
    // captures nothing from this page, so it does not depend on the page's lifetime.
    options.viewOnWillDisplay = [](ui::ViewController& editor, kits::Sharing::Service) {
        auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 40});
        holder->setBackgroundColor(ui::Color::rgb(247, 247, 248));
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 40});
        // Shown as it stands, not looked up.
        label->setText(wire("分享应用"));
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::systemFont(17));
        label->setTextColor(ui::Color::rgb(87, 95, 103));
        holder->addSubview(label);
        editor.navigationItem().setTitleView(holder);
        web::tintShareEditorButtons(editor, ui::Color::rgb(87, 95, 103));
    };
    // The share sheet may finish after this page has gone; a weak reference lets the handler
    // notice that and show nothing.
    const std::weak_ptr<ui::ViewController> weak = sharedController();
    kits::ShareSheet::shared().show(view(), web::shareMenuServices(), std::move(content), std::move(options),
        false,
        [weak](kits::Sharing::Service, kits::ShareSheet::State state, const kits::ShareSheet::Error& error) {
            auto page = weak.lock();
            if (!page)
                return;
            // Other states, such as a cancelled share, end without a message.
            if (state == kits::ShareSheet::State::Success)
                Praise::hudShowTextOnly(localized("分享成功"), page);
            else if (state == kits::ShareSheet::State::Fail)
                Praise::hudShowTextOnly(localized("分享失败") + ":" + error.description, page);
        });
}

void MySettingTableVC::showDone(const std::string& text)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The message is attached to the navigation controller's view rather than the table's, so it
    // does not scroll with the rows. It hides after one second and then removes itself.
    auto hud = kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    hud->setMode(kits::ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 1);
}

void MySettingTableVC::removeOtherCache()
{
    // The path is worked out here and copied into the job, so the background work does not touch
    // the page.
    const std::string caches = base::cachesFolder();
    // Deleting whole folders would hold the main loop; the member hears when it is done.
    clearing_ = base::BackgroundQueue::shared().run(
        [caches] {
            // Goes through the top level of the caches folder only: an entry "images" is deleted
            // with its contents, while "download" is skipped so that downloaded files survive this
            // row.
            for (const base::FileInfo& entry : base::contentsOfFolder(caches))
                if (entry.name != kDownloadFolder)
                    base::removeItem(caches + "/" + entry.name);
        },
        requestScope().guard([this] { showDone(localized("图片和语音缓存已清空")); }));
}

void MySettingTableVC::removeFileCache()
{
    const std::string folder = base::cachesFolder() + "/" + kDownloadFolder;
    // The file models are dropped before the deletion is queued, so they are not left describing
    // files that are being removed.
    KRAPPObject::shareObject().removeAllFileModels();
    clearing_ = base::BackgroundQueue::shared().run([folder] { base::removeItem(folder); },
        requestScope().guard([this] { showDone(localized("文件缓存已清空")); }));
}

void MySettingTableVC::selectLanguage()
{
    auto languages = std::make_shared<KRSelectLanguageTableVC>();
    languages->hidesBottomBarWhenPushed = true;
    languages->setTitle(localized("多语言"));
    // As the root of its own navigation controller the language page has no back arrow, so it is
    // given one that dismisses it. The button belongs to the page's navigation item; a strong
    // reference in its action would make the page keep itself alive.
    auto back = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named(wire("3.0-返回副本.png")).value_or(gfx::Image()),
        [weak = std::weak_ptr<KRSelectLanguageTableVC>(languages)](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->back();
        });
    back->imageInsets = {0, -8, 0, 8};
    languages->navigationItem().setLeftBarButtonItem(back);
    presentViewController(std::make_shared<ui::NavigationController>(languages), true);
}

void MySettingTableVC::checkVersion()
{
    // A request may not have started, in which case there is no task to hand to the page's request
    // scope.
    if (auto task = KRCheckVersion::netRequestAppstoreVersionPassBlock(
            [this](const base::Json& reply) { handleVersionReply(reply); }))
        requestScope().add(*task);
}

void MySettingTableVC::handleVersionReply(const base::Json& reply)
{
    const base::Json* results = base::find(reply, "results");
    // Only a reply whose "results" is a non-empty array starting with an object is used; anything
    // else ends without an alert.
    if (!results || !results->is_array() || results->empty() || !(*results)[0].is_object())
        return;
    const base::Json& record = (*results)[0];
    const std::string storeVersion = base::stringValue(record, "version");
    const std::string bundleVersion = base::Bundle::main().infoString("CFBundleVersion");
    const auto delegate = sharedAs<ui::AlertViewDelegate>();
    // These alert texts are shown as written, in every language.
    if (storeVersion == bundleVersion) {
        // The versions are compared as texts, without any ordering: equal ones give this notice,
        // while any difference, even "2.0" against "2.0.0", leads to the update alert.
        auto alert = ui::AlertView::make(wire("更新"), wire("此版本为最新版本"), delegate, wire("确定"));
        alert->setTag(kLatestAlertTag);
        alert->show();
        return;
    }
    // Kept in a member because the alert is answered later, in clickedButtonAtIndex().
    versionURlString_ = base::stringValue(record, "trackViewUrl");
    auto alert = ui::AlertView::make(wire("更新"), wire("最新版本为") + storeVersion + wire(",是否更新？"),
        delegate, wire("暂不"), {wire("立即更新")});
    alert->setTag(kUpdateAlertTag);
    alert->show();
}

void MySettingTableVC::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Index 0 is the cancel button, so 1 is the update button. The tag keeps the "latest version"
    // alert, which has the same delegate, from opening the store.
    if (alert.tag() == kUpdateAlertTag && buttonIndex == 1 && !versionURlString_.empty())
        ui::Application::shared().openURL(versionURlString_);
}
