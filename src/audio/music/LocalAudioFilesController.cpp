/*
 * Lists the indexed MP3 files and hands the picked one to the delegate. loadData copies the
 * matching index records, a background task turns them into rows through musicOf, and the finished
 * rows replace DataArray_ back on the main loop. The table reads DataArray_ for its row count and
 * its cells, so the array and the table's reload belong together. A pick is remembered in model_,
 * reported to the delegate and followed by leaving the screen.
 */
#include "audio/music/LocalAudioFilesController.h"

#include "audio/files/AudioFileDuration.h"
#include "audio/music/LocalAudioFilesCell.h"
#include "core/app/KRAPPObject.h"
#include "core/util/QLLocalizable.h"
#include "uikit/feedback/XNPlaceHolder.h"
#include "uikit/screens/Rows.h"

#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

std::shared_ptr<LocalAudioFilesController> LocalAudioFilesController::self()
{
    return sharedAs<LocalAudioFilesController>();
}

void LocalAudioFilesController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    setTitle(localized("本地音乐"));
    // The load only starts here, so the table first appears without rows and is filled when the
    // result comes in.
    loadData();
    setUptableView();
}

void LocalAudioFilesController::setUptableView()
{
    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->registerCell(kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<LocalAudioFilesCell>(ui::TableViewCellStyle::Default, identifier);
    });
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    // No separator lines below the last row.
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    view()->addSubview(tableView_);
}

void LocalAudioFilesController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    if (tableView_)
        tableView_->setFrame(view()->bounds());
}

void LocalAudioFilesController::loadData()
{
    // The index is the main loop's: its MP3 records are copied here, their files read in the background.
    KRAPPObject::updateFileModelArrayComplete();
    // The search is case-sensitive and finds ".mp3" anywhere in the format text. Null records are
    // passed over.
    std::vector<IndexedFile> files;
    for (const auto& record : KRAPPObject::shareObject().fileModelArrM())
        if (record && record->format.find(".mp3") != std::string::npos)
            files.push_back({record->Name, record->AttachmentPath, record->AttSize});
    // The task holds the screen weakly, so reading many files does not keep a closed screen alive;
    // its result is then dropped.
    std::weak_ptr<LocalAudioFilesController> weak = self();
    // The copies move into the work, and musicOf is static, so the background thread touches
    // neither the index nor the screen's members.
    loading_ = base::BackgroundQueue::shared().run([files = std::move(files)] { return musicOf(files); },
        [weak](Rows rows) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->DataArray_ = std::move(rows);
            // loadData can be called before the view is loaded. The rows then just wait in
            // DataArray_ until a table asks for them.
            if (screen->tableView_) {
                screen->tableView_->reloadData();
                XNPlaceHolder::showWhenEmpty(*screen->tableView_, screen->DataArray_.empty());
            }
            kits::ProgressHUD::hideHUDForView(screen->view(), true);
        });
}

// One row comes out for each file, in the same order. The singer and album stay empty, so the
// cell's album label is blank for these rows.
LocalAudioFilesController::Rows LocalAudioFilesController::musicOf(const std::vector<IndexedFile>& files)
{
    Rows rows;
    rows.reserve(files.size());
    for (const auto& file : files) {
        auto row = std::make_shared<LocalMusicModel>();
        row->MusicName = file.Name;
        row->mp3Path = file.AttachmentPath;
        // A float holds whole bytes exactly up to 16777216; larger sizes may be rounded, which the
        // two decimals of the size text hardly show.
        row->MusicSize = static_cast<float>(file.AttSize);
        row->TotalTime = static_cast<float>(audio::audioFileDuration(file.AttachmentPath));
        rows.push_back(std::move(row));
    }
    return rows;
}

long LocalAudioFilesController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(DataArray_.size());
}

std::shared_ptr<ui::TableViewCell> LocalAudioFilesController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<ui::TableViewCell>(tableView, kCellIdentifier, indexPath);
    // at() throws on a row outside the array, so DataArray_ must not shrink without a reload of
    // the table.
    if (auto row = std::dynamic_pointer_cast<LocalAudioFilesCell>(cell))
        row->setModel(DataArray_.at(static_cast<size_t>(indexPath.row)));
    return cell;
}

double LocalAudioFilesController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return LocalAudioFilesCell::kHeight;
}

void LocalAudioFilesController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto* item = rowAt(DataArray_, indexPath);
    if (!item)
        return;
    // Sharing the row keeps it alive here even if a later load replaces DataArray_.
    model_ = *item;
    // Without a delegate the pick is still remembered, but the screen stays open.
    auto listener = delegate_.lock();
    if (!listener)
        return;
    // The length is cut to whole seconds, so 215.7 is passed as 215. The delegate is told before
    // the screen is popped.
    listener->PassFilePath(model_->mp3Path, model_->MusicName, ".mp3", static_cast<long>(model_->TotalTime));
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
