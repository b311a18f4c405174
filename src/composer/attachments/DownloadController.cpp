/*
 * Shows a table of attachment files and acts on its rows, for browsing or for picking as the
 * opener chose. When browsing, viewDidLoad also builds an edit button and a delete bar; loadData
 * then fills dataArray_ unless the opener supplied the records. The edit button drives the table's
 * edit mode, and the rows selected there tell deleteSelected what to remove from the index, the
 * folder, the running downloads and the stored upload names. When picking, a tapped row goes
 * through pick, which checks the size, starts the upload and closes the presented screens before
 * the delegate hears of the record.
 */
#include "composer/attachments/DownloadController.h"

#include "composer/attachments/AttachmentViewController.h"
#include "composer/public/AttachmentTool.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/feedback/XNPlaceHolder.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Files.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <map>

namespace {

// One divided by 1048576, so 52428800 bytes times this gives exactly 50.
constexpr double kListBytesToMiB = 9.5367431640625e-7;

// The facts of one uploaded file, read off the main loop.
void dropListedUploadedName(const std::string& name)
{
    // Copies every entry except those equal to the name into a new array, so duplicates of the
    // name all go and entries that are not strings are kept.
    auto& defaults = base::UserDefaults::standard();
    auto list = defaults.arrayForKey(AttachmentTool::kUploadAttachmentsArr);
    if (!list || !list->is_array())
        return;
    base::Json kept = base::Json::array();
    bool found = false;
    for (const auto& item : *list) {
        if (item.is_string() && item.get<std::string>() == name)
            found = true;
        else
            kept.push_back(item);
    }
    // Without a match the stored array is left as it is, which spares a write and a synchronize
    // for each deleted file that was never uploaded.
    if (!found)
        return;
    defaults.setArray(AttachmentTool::kUploadAttachmentsArr, std::move(kept));
    defaults.synchronize();
}

// Compares with the untranslated wire texts, because a record's type holds those and not the title
// shown to the member. ClickdCellBtn makes the three types listed here wait for a second tap.
bool listPreviewable(const localAttachment& record)
{
    return record.type != wire("压缩文件") && record.type != wire("安装包") && record.type != wire("其它");
}

} // namespace

// The bar is a child of the window, not of this controller's view, so it would stay on screen
// after the list is gone unless it is taken out here.
DownloadController::~DownloadController()
{
    if (RemoveAttachmentView_)
        RemoveAttachmentView_->removeFromSuperview();
}

std::shared_ptr<DownloadController> DownloadController::self()
{
    return sharedAs<DownloadController>();
}

// The selected state doubles as the "editing" flag: Editor flips it, and the title follows from
// the state without being set again.
std::shared_ptr<ui::Button> DownloadController::makeEditButton(std::function<void(ui::Button&)> tapped)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 20});
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->setTitle(localized("编辑"), ui::StateNormal);
    button->setTitle(localized("取消"), ui::StateSelected);
    button->setTitleColor(ui::Color::rgb(30, 190, 240), ui::StateNormal);
    button->setTitleColor(ui::Color::rgb(30, 190, 240), ui::StateSelected);
    button->addTarget(ui::TouchUpInside,
        [tapped = std::move(tapped)](ui::Control& control) { tapped(static_cast<ui::Button&>(control)); });
    return button;
}

std::shared_ptr<ui::View> DownloadController::makeDeleteBar(std::function<void(ui::Button&)> tapped)
{
    // The bar starts with its top at the screen's lower edge, out of sight, until showDeleteBar
    // moves it up. On a screen 375 wide the delete button starts at x = 305 and the select-all
    // button at x = 235.
    const gfx::Size screen = ui::Screen::main().size();
    auto bar = std::make_shared<ui::View>(ui::Rect(0, screen.height, screen.width, kBarHeight));
    bar->setBackgroundColor(ui::Color::rgb(247, 247, 248));
    for (const auto& [tag, fromRight] : {std::pair<int, double>{kDeleteButtonTag, 70}, {kSelectAllButtonTag, 140}}) {
        auto button = ui::Button::make(ui::ButtonType::Custom, {screen.width - fromRight, 0, 38, kBarHeight});
        button->setTag(tag);
        button->setTitle(localized(tag == kDeleteButtonTag ? "删除" : "全选"), ui::StateNormal);
        button->setTitle(localized("取消"), ui::StateSelected);
        button->setTitleColor(ui::Color::rgb(35, 35, 35), ui::StateNormal);
        button->setTitleColor(ui::Color::rgb(35, 35, 35), ui::StateSelected);
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        button->addTarget(ui::TouchUpInside, [tapped](ui::Control& control) {
            // Holds the button until the handler returns, since the handler may take down the bar
            // that owns it.
            auto keep = control.sharedView();
            tapped(static_cast<ui::Button&>(control));
        });
        bar->addSubview(button);
    }
    return bar;
}

void DownloadController::showDeleteBar(const std::shared_ptr<ui::View>& bar)
{
    if (!bar)
        return;
    // The bar ends flush with the bottom of the screen: at a height of 667 its top moves from 667
    // to 627.
    const double screenHeight = ui::Screen::main().size().height;
    ui::View::animate(0.2, [bar, screenHeight] {
        ui::Rect frame = bar->frame();
        frame.origin.y = screenHeight - kBarHeight;
        bar->setFrame(frame);
    });
}

void DownloadController::hideDeleteBar(const std::shared_ptr<ui::View>& bar)
{
    if (!bar)
        return;
    const double screenHeight = ui::Screen::main().size().height;
    ui::View::animate(0.2, [bar, screenHeight] {
        ui::Rect frame = bar->frame();
        frame.origin.y = screenHeight;
        bar->setFrame(frame);
    });
    // Clears a leftover select-all state, so the next edit session starts with the "全选" title and
    // its first tap selects instead of deselecting.
    for (const auto& view : bar->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
            button && button->isSelected())
            button->setSelected(false);
}

void DownloadController::selectAllRows(const std::shared_ptr<ui::TableView>& table, long count, bool select)
{
    // An empty table stops here; otherwise the scroll below would ask for row -1.
    if (!table || count <= 0)
        return;
    table->scrollToRow({0, select ? count - 1 : 0}, ui::TableViewScrollPosition::Top, true);
    std::weak_ptr<ui::TableView> weak = table;
    // The wait lets the animated scroll get going before the selection changes. The table is held
    // weakly, so closing the screen within the 0.3 s makes this a no-op.
    base::after(0.3, [weak, select] {
        auto table = weak.lock();
        if (!table || !table->dataSource())
            return;
        // Asks the data source again instead of using count, because rows may have been added or
        // deleted during the wait.
        const long rows = table->dataSource()->numberOfRowsInSection(*table, 0);
        for (long row = 0; row < rows; ++row) {
            if (select)
                table->selectRow({0, row}, true, ui::TableViewScrollPosition::None);
            else
                table->deselectRow({0, row}, true);
        }
    });
}

void DownloadController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    // The controller owns the closures made below, directly or through its views, so a strong
    // capture would keep it alive for good.
    std::weak_ptr<DownloadController> weak = self();
    if (pushFromMyTabVc_) {
        auto edit = makeEditButton([weak](ui::Button& button) {
            if (auto list = weak.lock())
                list->Editor(button);
        });
        // EditButton_ is a weak pointer; the bar button item is what keeps the button alive. In
        // picking mode it stays empty, which is why endEditing tests it.
        EditButton_ = edit;
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(edit));
        RemoveAttachmentView_ = makeDeleteBar([weak](ui::Button& button) {
            if (auto list = weak.lock())
                list->RemoveAttachment(button);
        });
        if (auto window = ui::Application::shared().keyWindow())
            window->addSubview(RemoveAttachmentView_);
    }
    auto table = tableView();
    table->allowsMultipleSelectionDuringEditing = true;
    table->setTableFooterView(std::make_shared<ui::View>());
    // A kind list already got its records through the constructor. Loading here would replace them
    // with the whole index. For the other lists, the HUD shown here is hidden by loadData once the
    // records are in place.
    if (!fileManagement_) {
        kits::ProgressHUD::showHUDAddedTo(view(), true);
        loadData();
    }
    RemoveAttachmentBlock = [weak] {
        if (auto list = weak.lock())
            list->deleteSelected();
    };
}

void DownloadController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // Back from a pushed screen: the bar returns to the window it left.
    if (RemoveAttachmentView_ && !RemoveAttachmentView_->superview())
        if (auto window = ui::Application::shared().keyWindow())
            window->addSubview(RemoveAttachmentView_);
}

void DownloadController::viewWillDisappear(bool animated)
{
    KRTableViewController::viewWillDisappear(animated);
    // Being in the window, the bar would otherwise lie over the next screen. The pointer is kept,
    // so viewWillAppear can put the same bar back.
    if (RemoveAttachmentView_)
        RemoveAttachmentView_->removeFromSuperview();
}

void DownloadController::loadData()
{
    std::weak_ptr<DownloadController> weak = self();
    const bool browse = pushFromMyTabVc_;
    // Both sources end in this closure. It sets BtHindden on the record objects themselves before
    // the reload, so the rows are built with the flag of the current mode, and it does nothing if
    // the list has gone meanwhile.
    auto show = [weak, browse](Records records) {
        auto list = weak.lock();
        if (!list)
            return;
        for (const auto& record : records)
            record->BtHindden = browse;
        list->dataArray_ = std::move(records);
        list->tableView()->reloadData();
        XNPlaceHolder::showWhenEmpty(*list->tableView(), list->dataArray_.empty());
        kits::ProgressHUD::hideHUDForView(list->view(), true);
    };
    if (readToUploadFile_) {
        const std::string folder = AttachmentType::GetDownloadPath();
        // The folder and the stored names are read here and captured by value, so the worker uses
        // no state of the controller. Only file facts come back; the records are built from them
        // in the second closure.
        loading_ = base::BackgroundQueue::shared().run(
            [folder, names = AttachmentTool::uploadedNames()] {
                return AttachmentTool::uploadedFileFacts(folder, names);
            },
            [show](std::vector<KRAPPObject::ScannedFile> files) {
                Records records;
                for (const auto& file : files)
                    records.push_back(KRAPPObject::recordForFile(file));
                show(std::move(records));
            });
        return;
    }
    // The index rescans on its own worker when the folder changed; the list shows what it holds now.
    KRAPPObject::updateFileModelArrayComplete();
    show(KRAPPObject::shareObject().fileModelArrM());
}

long DownloadController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> DownloadController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = CheckAttachmentCell::cellWithTableview(tableView);
    cell->setModel(dataArray_.at(static_cast<size_t>(indexPath.row)));
    cell->delegate = std::static_pointer_cast<CheckAttachmentCellDelegate>(self());
    IndestPathArr_.push_back(indexPath);
    return cell;
}

void DownloadController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // When browsing, a tap never picks. In edit mode the row must stay selected, because
    // deleteSelected later reads the table's selection.
    if (pushFromMyTabVc_) {
        if (!tableView.isEditing())
            tableView.deselectRow(indexPath, true);
        return;
    }
    tableView.deselectRow(indexPath, true);
    auto* item = rowAt(dataArray_, indexPath);
    if (!item)
        return;
    pick(*item);
}

void DownloadController::pick(const std::shared_ptr<localAttachment>& record)
{
    // Null for a kind list pushed by LocalController, as that sits on the navigation stack and not
    // inside the attachments page. Its pick then reaches the page through delegate_ instead.
    auto page = GetAttachmentViewController();
    // The limit is on the file itself: a record added when a download started holds MiB, not bytes.
    const double bytes = static_cast<double>(base::fileSize(record->AttachmentPath).value_or(0));
    // The comparison is strict: 52428800 bytes pass and one byte more is refused. A refusal
    // returns before the upload starts or the page is told, so the picker stays open.
    if (bytes * kListBytesToMiB > kPickLimitMiB) {
        Praise::hudShowTextOnly(localized("该文件超出50MB暂不支持"), ui::Application::shared().keyWindow());
        return;
    }
    if (page)
        page->passPicked(record);
    AttachmentTool::uploadAttachment(record);

    auto nav = navigationController();
    // The picker's stack stays alive until the record is handed back after it closed.
    auto handBack = [list = self(), nav, record] {
        if (auto listener = list->delegate_.lock())
            listener->PassAttachmentModel(record);
    };
    // The navigation controller is what was presented when there is one, so its presenter is asked
    // first. With no presenter there is nothing to close, and the record is handed back at once.
    auto presenter = nav ? nav->presentingViewController() : presentingViewController();
    if (presenter)
        presenter->dismissViewController(true, handBack);
    else
        handBack();
}

std::shared_ptr<AttachmentViewController> DownloadController::GetAttachmentViewController() const
{
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto page = std::dynamic_pointer_cast<AttachmentViewController>(parent))
            return page;
    return nullptr;
}

void DownloadController::ClickdCellBtn(ui::Button&, CheckAttachmentCell& cell)
{
    auto record = cell.Model();
    if (!record)
        return;
    const base::Json parameters = {{"url", record->AttachmentPath}};
    if (listPreviewable(*record)) {
        ScreenRouter::shared().open(routes::kFilePreview, parameters, sharedController());
        return;
    }
    // twoClick_ belongs to the whole list, not to one file: after the first warning, a tap on any
    // file of these types goes on to the forced preview.
    if (!twoClick_) {
        BrintUtil::showMsg(localized("暂不支持此文件类型预览"), localized("提示"));
        twoClick_ = true;
        return;
    }
    Praise::hudShowTextOnly(localized("强制预览模式 ( 有崩溃风险 ) "), view());
    std::weak_ptr<DownloadController> weak = self();
    // Leaves the warning on screen for two seconds before the preview opens; if the list is closed
    // in that time, nothing opens.
    base::after(2, [weak, parameters] {
        if (auto list = weak.lock())
            ScreenRouter::shared().open(routes::kFilePreview, parameters, list);
    });
}

void DownloadController::Editor(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    if (button.isSelected())
        showDeleteBar(RemoveAttachmentView_);
    else
        hideDeleteBar(RemoveAttachmentView_);
    tableView()->setEditing(button.isSelected(), true);
}

void DownloadController::RemoveAttachment(ui::Button& button)
{
    if (button.tag() == kDeleteButtonTag) {
        // Calls a copy of the handler, so replacing RemoveAttachmentBlock from inside the call
        // does not destroy the function that is running.
        if (auto handler = RemoveAttachmentBlock)
            handler();
        return;
    }
    // Checked before the button is toggled, so it keeps its "全选" title when there is nothing to
    // select.
    if (dataArray_.empty()) {
        BrintUtil::showMsg(localized("没有本地附件"), "");
        return;
    }
    button.setSelected(!button.isSelected());
    selectAllRows(tableView(), static_cast<long>(dataArray_.size()), button.isSelected());
}

void DownloadController::endEditing()
{
    tableView()->setEditing(false, false);
    if (auto edit = EditButton())
        edit->setSelected(false);
    hideDeleteBar(RemoveAttachmentView_);
}

void DownloadController::deleteSelected()
{
    // Read before endEditing, since leaving edit mode may clear the selection.
    std::vector<ui::IndexPath> selected = tableView()->indexPathsForSelectedRows();
    if (selected.empty())
        return;
    Records removed;
    AttachmentDownloadDic& downloads = AttachmentDownloadDic::shared();
    // dataArray_ must not shrink inside this loop, because the index paths refer to its present
    // order. With rows A to E and 1 and 3 selected, erasing B at once would make row 3 mean E
    // instead of D.
    for (const ui::IndexPath& indexPath : selected) {
        const auto* listed = rowAt(dataArray_, indexPath);
        if (!listed)
            continue;
        std::shared_ptr<localAttachment> record = *listed;
        KRAPPObject::shareObject().removeFileModelAtPath(record->AttachmentPath);
        removed.push_back(record);
        AttachmentType::RemoveAttachmentAtPath(record->AttachmentPath);
        // A download still running for this name is cancelled and then dropped from the shared
        // dictionary, so it does not go on for a record that has left the list.
        if (auto running = downloads.operation(record->Name)) {
            running->cancel();
            downloads.removeObjectForKey(record->Name);
        }
        dropListedUploadedName(record->Name);
    }
    endEditing();
    // Matches by pointer, so another record with the same name or path stays listed.
    std::erase_if(dataArray_, [&](const auto& record) {
        return std::find(removed.begin(), removed.end(), record) != removed.end();
    });
    tableView()->reloadData();
    XNPlaceHolder::showWhenEmpty(*tableView(), dataArray_.empty());
}
