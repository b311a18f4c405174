/*
 * Tests the attachment pages end to end: the downloaded and uploaded lists, the tiles by kind, the
 * page that holds them, and the composer that receives a picked file. Files are written to the
 * download folder and recorded in the shared KRAPPObject index, from which the lists take their
 * rows, while running downloads share their progress through AttachmentDownloadDic. Some work runs
 * on a background queue, so tests wait for it, advance the clock and settle the UI before reading
 * rows. A page is either pushed to browse or presented to pick, and much of the expected behaviour
 * turns on that choice.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "composer/attachments/AttachmentCell.h"
#include "composer/attachments/AttachmentViewController.h"
#include "composer/attachments/CheckAttachmentCell.h"
#include "composer/attachments/DownloadController.h"
#include "composer/attachments/LocalController.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AttachmentTool.h"
#include "composer/public/ComposerScreens.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/util/QLLocalizable.h"
#include "standin/HttpMessage.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "base/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/PreviewController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace velmora::test;

namespace attachment_pages {

// Pseudo-random bytes from a fixed seed, the same on each run, so a failed comparison can be
// repeated. Another seed gives different content of the same length.
std::string noise(size_t size, unsigned seed = 3)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Shows one local file; what the post page's preview does with any bytes.
class FilePreview : public ui::PreviewController, public ui::PreviewControllerDataSource {
public:
    // Has to be set before the view loads, because viewDidLoad already asks for the item.
    std::string path;
    void viewDidLoad() override
    {
        ui::PreviewController::viewDidLoad();
        // The preview is its own data source. It is set before reloadData, which would otherwise
        // have no source to ask.
        setDataSource(std::static_pointer_cast<ui::PreviewControllerDataSource>(sharedAs<FilePreview>()));
        reloadData();
    }
    long numberOfPreviewItems(ui::PreviewController&) override { return 1; }
    std::string previewItemAt(ui::PreviewController&, long) override { return path; }
};

// Holds a home screen in a navigation stack and collects what a picking page hands back. Tests
// push lists onto the stack or present a page over it.
class AttachmentPagesTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        composer::registerScreens();
        // Answers the preview route with a page that keeps the path it was given, so a test can
        // tell which file was opened.
        ScreenRouter::shared().registerRoute(routes::kFilePreview, [](const base::Json& parameters) {
            auto preview = std::make_shared<FilePreview>();
            preview->path = base::stringValue(parameters, "url");
            return preview;
        });
        // The folder the app itself downloads to, so files written here are the ones the pages
        // find.
        folder = AttachmentType::GetDownloadPath();
        home = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(home);
        window = keyWindow(nav, ui);
    }

    // A file of the download folder, indexed as a rescan would.
    std::shared_ptr<localAttachment> file(const std::string& name, const std::string& bytes = "bytes")
    {
        // Written before it is indexed, because the record takes its size from the file on disk.
        EXPECT_TRUE(base::writeFileAtomically(folder + "/" + name, bytes));
        return indexed(name);
    }

    // Records a name without writing anything. A file that is not there yet counts as 0 bytes,
    // which lets a test index a download that has just started.
    std::shared_ptr<localAttachment> indexed(const std::string& name)
    {
        KRAPPObject::ScannedFile scanned;
        scanned.name = name;
        scanned.path = folder + "/" + name;
        scanned.size = base::fileSize(scanned.path).value_or(0);
        // Fixed, so the time in the row can be compared as text: the value is 05:35 UTC, and the
        // row's 13:35 is the same moment eight hours ahead.
        scanned.creationDate = 1797226500;
        // Made from the name and not from the content. It gives each file its own key, and a hash
        // really computed from the bytes can be told apart from it.
        scanned.md5 = "md5-" + name;
        auto record = KRAPPObject::recordForFile(scanned);
        KRAPPObject::shareObject().addFileModel(record);
        return record;
    }

    // The attachments page as an opener builds it: pushed to browse, or presented by a composer to pick.
    std::shared_ptr<AttachmentViewController> openPage(bool browse)
    {
        AttachmentViewController::Picked pick;
        // While browsing the callback stays empty, since there is nobody to hand a record to.
        if (!browse)
            pick = [this](std::shared_ptr<localAttachment> record) {
                picked.push_back(record);
                // Notes whether the picker was still on screen at the moment of the call. This is
                // how a test tells a pick delivered before closing from one delivered after.
                pickedWhilePresented.push_back(nav->presentedViewController() != nullptr);
            };
        auto page = AttachmentViewController::makeWithFilePages(browse, std::move(pick));
        if (browse) {
            nav->pushViewController(page, false);
        } else {
            // Presented inside a navigation controller of its own, because a picking page pushes
            // further lists, such as those of a single kind.
            nav->presentViewController(std::make_shared<HNPNavigationController>(page), false);
        }
        advance(0.5);
        ui.settle();
        settleLists(*page);
        return page;
    }

    // Brings the file lists of the page to rest, including tabs that were not shown yet. Asking
    // for a view that is not loaded loads it and so starts its list.
    void settleLists(AttachmentViewController& page)
    {
        for (const auto& child : page.viewControllers())
            if (auto list = std::dynamic_pointer_cast<DownloadController>(child))
                if (!list->isViewLoaded())
                    list->view();
        // The order matters: first the background work ends, then the clock moves so its results
        // can reach the main loop, then the layout follows.
        base::BackgroundQueue::shared().waitUntilIdle();
        advance(0.1);
        ui.settle();
    }

    std::shared_ptr<CheckAttachmentCell> rowOf(DownloadController& list, long row)
    {
        // Brings the row on screen first, so that the table has a cell for it. The result is null
        // if there is none or it is of another class.
        list.tableView()->scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
        ui.settle();
        return std::dynamic_pointer_cast<CheckAttachmentCell>(
            list.tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<ui::ViewController> topOfNav() const { return nav->topViewController(); }

    UIDriver ui;
    std::string folder;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
    // Records handed over by picking pages, in order. The flag at the same index in
    // pickedWhilePresented belongs to the same pick.
    std::vector<std::shared_ptr<localAttachment>> picked;
    std::vector<bool> pickedWhilePresented;
};

// The bounds belong to the smaller unit: 1048576 bytes are still 1024.00KB, and one byte more is
// 1.00MB. From megabytes to gigabytes the text changes by 1000 MB, which is 1000 / 1024 = 0.98GB.
TEST(AttachmentSizeText, SwitchesUnitsAtTheirBounds)
{
    struct Case {
        float bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00KB"},
        {1048576, "1024.00KB"},
        {1048577, "1.00MB"},
        {999.0f * 1048576, "999.00MB"},
        {1000.0f * 1048576, "0.98GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attachmentSizeText(c.bytes), c.text) << c.bytes;
}

// Shows the same two files once to browse and once to pick; the rows differ in the button alone.
TEST_F(AttachmentPagesTest, RowsShowKindNameSizeAndTimeAndTheButtonOnlyWhileBrowsing)
{
    file("轨迹.gpx", std::string(2048, 'x'));
    file("清单.pdf", std::string(3 * 1048576, 'y'));
    for (bool browse : {true, false}) {
        auto list
            = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = browse});
        nav->pushViewController(list, false);
        base::BackgroundQueue::shared().waitUntilIdle();
        advance(0.5);
        ui.settle();
        ASSERT_EQ(list->dataArray().size(), 2u);
        auto row = rowOf(*list, 0);
        ASSERT_TRUE(row);
        // The file added last comes first: both have the same creation time, and the PDF was
        // recorded second.
        EXPECT_EQ(row->AttachmentLab()->text(), "清单.pdf");
        EXPECT_EQ(row->FileSizeLab()->text(), "3.00MB");
        // Comes from the fixed creation time of the fixture and needs a local zone eight hours
        // ahead of UTC.
        EXPECT_EQ(row->TimeLab()->text(), "2026-12-14 13:35");
        EXPECT_EQ(row->checkBT()->isHidden(), !browse);
        EXPECT_EQ(row->checkBT()->currentTitle(), "查看");
        EXPECT_TRUE(row->ProgressBackView()->isHidden());
        EXPECT_EQ(rowOf(*list, 1)->FileSizeLab()->text(), "2.00KB");
        // Takes the list off the stack, so the next round opens over the same home.
        nav->popViewController(false);
        ui.settle();
    }
}

// A download the post page started: the row takes it over, pauses and continues it, and on its end
// shows the size and the rescanned folder.
TEST_F(AttachmentPagesTest, RowFollowsPausesContinuesAndFinishesADownload)
{
    const std::string served = noise(3 * 1048576);
    // Replies with the part named in the Range header, which lets a paused transfer go on from
    // where it stopped. The pace keeps it running long enough to be paused.
    server().on("/files/track.zip", [&served](const standin::Request& request) {
        standin::Reply reply = standin::bytesReply(served, "application/zip", request.header("Range"));
        reply.pace = 1.5;
        return reply;
    });
    auto record = std::make_shared<localAttachment>();
    record->Name = "track.zip";
    record->AttachmentPath = folder + "/track.zip";
    record->type = "压缩文件";
    // For a record made when a download starts this is in MiB. After the rescan the same field
    // holds bytes, 3145728 here.
    record->AttSize = 3;
    record->downloadState = 1;
    record->fileMD5 = "md5-track";
    KRAPPObject::shareObject().addFileModel(record);
    // Stores the total under the name followed by the path. The progress text takes its second
    // half, 3.0MB, from it.
    AttachmentDownloadDic::shared().setObject("track.zip" + record->AttachmentPath, 3.0);
    // Stays false if the row really took the operation over, because the row's handlers then
    // replace the ones given here.
    bool pageFinished = false;
    auto operation = AttachmentTool::downloadFileURLStr(
        baseUrl() + "/files/track.zip", folder, "track.zip",
        [&](AttachmentDownloadOperation&, const net::HttpResponse&) { pageFinished = true; },
        [](AttachmentDownloadOperation&, const net::HttpError&) {});

    auto list = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(list, false);
    advance(0.5);
    ui.settle();
    auto row = rowOf(*list, 0);
    ASSERT_TRUE(row);
    // The title shows what a tap will do, so a running transfer offers to pause.
    EXPECT_EQ(row->checkBT()->currentTitle(), "暂停");
    EXPECT_FALSE(row->ProgressBackView()->isHidden());
    // Nothing stored yet: a full bar (the transfer may already have reported by now).
    if (!AttachmentDownloadDic::shared().number(record->AttachmentPath)) {
        EXPECT_DOUBLE_EQ(row->ProbackView()->frame().width(), row->checkBT()->frame().width());
    }

    // Waits for the first reported fraction. Pausing earlier would leave nothing stored for the
    // checks that follow.
    ASSERT_TRUE(pumpUntil(
        [&] { return AttachmentDownloadDic::shared().number(record->AttachmentPath).has_value(); }));
    ui.tap(row->checkBT());
    EXPECT_EQ(row->checkBT()->currentTitle(), "继续");
    EXPECT_TRUE(operation->isPaused());
    // The dictionary uses a different key for each thing: the path for the fraction, the MD5 for
    // the progress text and the plain name for the operation.
    const double fraction = *AttachmentDownloadDic::shared().number(record->AttachmentPath);
    EXPECT_GT(fraction, 0);
    // Guards the rest of the test: at 1 the transfer would have ended, and there would be nothing
    // to continue.
    EXPECT_LT(fraction, 1);
    const std::string progress = *AttachmentDownloadDic::shared().text("md5-track");
    EXPECT_TRUE(progress.ends_with("MB/3.0MB")) << progress;
    EXPECT_EQ(row->FileSizeLab()->text(), progress);

    // Shown again (a reload): still paused at the stored fraction, with the last progress text.
    list->tableView()->reloadData();
    ui.settle();
    // Fetched again, because a reload may give the record another cell.
    row = rowOf(*list, 0);
    EXPECT_EQ(row->checkBT()->currentTitle(), "继续");
    // The bar is the button's width times the stored fraction, so half a file would fill half the
    // button.
    EXPECT_NEAR(row->ProbackView()->frame().width(), fraction * row->checkBT()->frame().width(), 1e-6);
    EXPECT_EQ(row->FileSizeLab()->text(), progress);
    // Without a stored fraction the paused bar is full.
    AttachmentDownloadDic::shared().removeObjectForKey(record->AttachmentPath);
    row->setModel(record);
    EXPECT_DOUBLE_EQ(row->ProbackView()->frame().width(), row->checkBT()->frame().width());
    // Puts the fraction back as the transfer left it before the download is continued.
    AttachmentDownloadDic::shared().setObject(record->AttachmentPath, fraction);

    ui.tap(row->checkBT());
    EXPECT_EQ(row->checkBT()->currentTitle(), "暂停");
    EXPECT_TRUE(operation->isExecuting());
    ASSERT_TRUE(pumpUntil([&] { return operation->isFinished(); }));
    // The end of the transfer starts a scan of the folder on the background queue, and the list
    // changes when its result arrives.
    base::BackgroundQueue::shared().waitUntilIdle();
    advance(0.1);
    ui.settle();

    // The row's handlers replaced the page's; the list shows the rescanned file in bytes.
    EXPECT_FALSE(pageFinished);
    // Comparing the whole content shows that the continued part was joined at the right offset,
    // with nothing lost or doubled.
    EXPECT_EQ(base::readFile(folder + "/track.zip"), served);
    // The entries of a finished download are removed. If they stayed, the row would still look
    // like a transfer instead of offering to view the file.
    EXPECT_FALSE(AttachmentDownloadDic::shared().operation("track.zip"));
    EXPECT_FALSE(AttachmentDownloadDic::shared().number(record->AttachmentPath));
    EXPECT_FALSE(AttachmentDownloadDic::shared().text("md5-track"));
    ASSERT_EQ(list->dataArray().size(), 1u);
    // The scan replaces the record with a new object, so a pointer kept from before no longer
    // belongs to the list.
    EXPECT_NE(list->dataArray()[0], record);
    EXPECT_DOUBLE_EQ(list->dataArray()[0]->AttSize, static_cast<double>(served.size()));
    row = rowOf(*list, 0);
    EXPECT_EQ(row->checkBT()->currentTitle(), "查看");
    EXPECT_TRUE(row->ProgressBackView()->isHidden());
    EXPECT_EQ(row->FileSizeLab()->text(), "3.00MB");
}

// No total is stored for this download, so the row counts against 1 MiB and two MiB of data come
// out as 2.0, a fraction above 1.
TEST_F(AttachmentPagesTest, ProgressWithoutAStoredSizeCountsOneMiB)
{
    const std::string served = noise(2 * 1048576);
    server().on("/files/raw.bin", [&served](const standin::Request& request) {
        standin::Reply reply
            = standin::bytesReply(served, "application/octet-stream", request.header("Range"));
        reply.pace = 0.5;
        return reply;
    });
    auto record = std::make_shared<localAttachment>();
    record->Name = "raw.bin";
    record->AttachmentPath = folder + "/raw.bin";
    record->fileMD5 = "md5-raw";
    record->BtHindden = true;
    AttachmentTool::downloadFileURLStr(
        baseUrl() + "/files/raw.bin", folder, "raw.bin",
        [](AttachmentDownloadOperation&, const net::HttpResponse&) {},
        [](AttachmentDownloadOperation&, const net::HttpError&) {});
    // A row on its own, outside any table. It gets its frame and layout before the model, because
    // the progress bar is sized from the button.
    auto row = CheckAttachmentCell::make();
    row->setFrame({0, 0, 375, 60});
    row->layoutSubviews();
    // Setting the model is what connects the row to the running operation of the same name;
    // nothing else here links the two.
    row->setModel(record);
    ASSERT_TRUE(
        pumpUntil([&] { return AttachmentDownloadDic::shared().operation("raw.bin")->isFinished(); }));
    // 2097152 received bytes against the assumed 1048576 give 2.0MB of 1.0MB. The figure is not
    // capped at the total.
    EXPECT_EQ(AttachmentDownloadDic::shared().text("md5-raw"), "2.0MB/1.0MB");
    EXPECT_NEAR(*AttachmentDownloadDic::shared().number(record->AttachmentPath), 2.0, 1e-9);
}

// The uploaded tab reads its files' facts off the main loop; a name whose file went still lists, and a
// stored name never leads out of the folder.
TEST_F(AttachmentPagesTest, UploadedListReadsTheStoredNamesOffTheMainLoop)
{
    file("sent.pdf", std::string(3000, 's'));
    // Four entries give three rows: the number is dropped, while the missing file and the name
    // with a path in it stay as records.
    base::UserDefaults::standard().setArray(AttachmentTool::kUploadAttachmentsArr,
        base::Json::array({"sent.pdf", "gone.txt", "../escape.txt", 7}));
    auto list = std::make_shared<DownloadController>(
        DownloadController::Params{.pushFromMyTabVc = true, .readToUploadFile = true},
        ui::TableViewStyle::Plain);
    nav->pushViewController(list, false);
    // Shows the list first, which queues the reading of the files; waiting for the queue before
    // that would wait for nothing.
    ui.settle();
    base::BackgroundQueue::shared().waitUntilIdle();
    advance(0.1);
    ui.settle();
    const auto& records = list->dataArray();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->Name, "sent.pdf");
    EXPECT_DOUBLE_EQ(records[0]->AttSize, 3000);
    EXPECT_TRUE(records[0]->CreateTime);
    // Thirty-two hex digits are a real MD5. The fixture's own value for this file is shorter, so
    // the hash must have been computed from the bytes.
    EXPECT_EQ(records[0]->fileMD5.size(), 32u);
    EXPECT_EQ(records[0]->type, "文档");
    EXPECT_EQ(records[1]->Name, "gone.txt");
    EXPECT_DOUBLE_EQ(records[1]->AttSize, 0);
    // Without a file there is no time, a size of 0 and an empty hash, and the row still has to
    // show something: 0.00KB.
    EXPECT_FALSE(records[1]->CreateTime);
    EXPECT_EQ(records[1]->fileMD5, "");
    // The path must begin with the folder and hold no "..", so the stored name cannot point at a
    // file beside the folder.
    EXPECT_EQ(records[2]->AttachmentPath.rfind(folder + "/", 0), 0u);
    EXPECT_EQ(records[2]->AttachmentPath.find(".."), std::string::npos);
    for (const auto& record : records)
        EXPECT_TRUE(record->BtHindden);
    EXPECT_EQ(rowOf(*list, 1)->FileSizeLab()->text(), "0.00KB");
}

// The limit includes its bound: 52428800 bytes are taken and one byte more is refused. The
// record's own size is set apart from the file's, to show which of the two decides.
TEST_F(AttachmentPagesTest, PickingChecksTheFileBytesAgainstFiftyMiB)
{
    struct Case {
        std::uintmax_t bytes;
        double attSize;
        bool taken;
    };
    const Case cases[] = {
        {50u * 1048576, 50u * 1048576, true},
        {50u * 1048576 + 1, 50u * 1048576 + 1, false},
        // A record added when a download started holds MiB; the file decides.
        {2048, 183, true},
        {60u * 1048576, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string name = "big" + std::to_string(n++) + ".pdf";
        auto record = file(name);
        // Sets the size after indexing without writing that much data. The record's size is then
        // overwritten, so the two can disagree, as in the last case with 60 MiB on disk and 1 in
        // the record.
        std::filesystem::resize_file(record->AttachmentPath, c.bytes);
        record->AttSize = c.attSize;
        picked.clear();
        auto page = openPage(false);
        auto list = page->DownConVc();
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->dataArray().empty());
        // Makes sure that row 0 is this case's file before it is picked.
        ASSERT_EQ(list->dataArray()[0], record);
        list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
        advance(1);
        ui.settle();
        EXPECT_EQ(picked.size(), c.taken ? 1u : 0u);
        // A refused file leaves the picker open, so the member can choose another; a taken one
        // closes it.
        EXPECT_EQ(static_cast<bool>(nav->presentedViewController()), !c.taken);
        if (!c.taken) {
            EXPECT_TRUE(ui.findText("该文件超出50MB暂不支持"));
            nav->dismissViewController(false);
            advance(2);
            ui.settle();
        }
        // Empties the index but not the folder, so the next case's record is the sole row of its
        // list.
        KRAPPObject::shareObject().removeAllFileModels();
    }
}

// The downloaded list hands the record to the page before the picker closes; a kind list of the
// local tab only once it has closed, and once.
TEST_F(AttachmentPagesTest, PickFromTheListOrFromAKindListReachesTheComposerOnce)
{
    file("a.txt", "hello");
    file("song.mp3", "id3");
    auto page = openPage(false);
    auto list = page->DownConVc();
    ASSERT_EQ(list->dataArray().size(), 2u);
    EXPECT_TRUE(rowOf(*list, 0)->checkBT()->isHidden());
    // Row 1 is a.txt, because the file added last, the song, is on top.
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    advance(1);
    ui.settle();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0]->Name, "a.txt");
    EXPECT_EQ(pickedWhilePresented, std::vector<bool>{true});
    EXPECT_FALSE(nav->presentedViewController());

    picked.clear();
    pickedWhilePresented.clear();
    page = openPage(false);
    // Index 2 is the local tab. The page is also scrolled there, and the next check makes sure
    // that its view has loaded.
    page->setSelectedIndex(2);
    page->scrollToViewWithIndex(2, false);
    ui.settle();
    auto local = page->LocVc();
    ASSERT_TRUE(local && local->isViewLoaded());
    local->DidSelectLocalViewIndext(2);
    advance(1);
    ui.settle();
    // The kind's list is pushed inside the presented picker, so it is looked up on the picker's
    // own stack and not on nav.
    auto kind = std::dynamic_pointer_cast<DownloadController>(
        std::static_pointer_cast<ui::NavigationController>(nav->presentedViewController())
            ->topViewController());
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->title(), "音乐");
    // Two files are indexed, but the list of this kind holds the song alone.
    ASSERT_EQ(kind->dataArray().size(), 1u);
    kind->didSelectRowAtIndexPath(*kind->tableView(), {0, 0});
    advance(1);
    ui.settle();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0]->Name, "song.mp3");
    EXPECT_EQ(pickedWhilePresented, std::vector<bool>{false});
}

// Follows a file from the composer's tool bar through the picker into the text, and out again with
// the row's delete button.
TEST_F(AttachmentPagesTest, ComposerInsertsThePickedFileAsARowWithADeleteButton)
{
    file("清单.txt", "tent");
    // The pick starts the file's upload; it succeeds, so no question covers the composer.
    server().enqueue("upload/files",
        standin::Reply::json({{"ret", 1}, {"msg", "上传成功"},
            {"list", base::Json::array({{{"id", 41}, {"file_size", 4}}})}}));
    auto composer = std::make_shared<PostingViewController>();
    nav->presentViewController(std::make_shared<HNPNavigationController>(composer), false);
    advance(0.5);
    ui.settle();
    // Opens the picker over the composer's own navigation controller, which is why the picker is
    // looked up there next.
    composer->toolBar().AttachmentUpload();
    advance(0.5);
    ui.settle();
    auto pickerNav = std::dynamic_pointer_cast<ui::NavigationController>(
        composer->navigationController()->presentedViewController());
    ASSERT_TRUE(pickerNav);
    auto page = std::dynamic_pointer_cast<AttachmentViewController>(pickerNav->topViewController());
    // A page opened by a composer must be in picking mode; there it has no edit button either.
    ASSERT_TRUE(page && page->isSelectAttachment());
    EXPECT_FALSE(page->EditButton());
    settleLists(*page);
    auto list = page->DownConVc();
    ASSERT_EQ(list->dataArray().size(), 1u);
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    advance(1);
    ui.settle();
    EXPECT_FALSE(composer->navigationController()->presentedViewController());
    size_t files = 0;
    // The composer's items are a variant of several kinds, so the files are counted by type. The
    // same count after the deletion shows that the content changed, not just the view.
    for (const auto& item : composer->blocks().items())
        files += std::holds_alternative<std::shared_ptr<localAttachment>>(item);
    EXPECT_EQ(files, 1u);
    // Searches the views on screen for the row by its class. Finding it there proves that the
    // block is drawn, not merely stored.
    auto row
        = ui.find([](const ui::View& view) { return dynamic_cast<const AttachmentCell*>(&view) != nullptr; });
    ASSERT_TRUE(row);
    auto cell = std::static_pointer_cast<AttachmentCell>(row);
    EXPECT_EQ(cell->AttachmentLab()->text(), "清单.txt");
    // Past the upload's toast.
    advance(2);
    ui.settle();
    ui.tap(cell->DeleteBt());
    ui.settle();
    files = 0;
    for (const auto& item : composer->blocks().items())
        files += std::holds_alternative<std::shared_ptr<localAttachment>>(item);
    EXPECT_EQ(files, 0u);
}

// The handler starts out empty, and calling an empty std::function throws, so the cell has to
// check it first. Once set, one tap calls it once.
TEST_F(AttachmentPagesTest, ComposerRowWithoutDeleteHandlerIgnoresTheTap)
{
    auto cell = AttachmentCell::make();
    cell->setModel(std::make_shared<localAttachment>(localAttachment{.Name = "a.pdf"}));
    EXPECT_EQ(cell->AttachmentLab()->text(), "a.pdf");
    ui::Button& button = *cell->DeleteBt();
    // Called directly, so the test reaches the handler without a window to tap in.
    cell->DeleAttachment(button);
    int deleted = 0;
    cell->DeleAttachmentBlock = [&] { ++deleted; };
    cell->DeleAttachment(button);
    EXPECT_EQ(deleted, 1);
}

// Deletes three things at once: a finished file, its entry among the uploaded names, and a
// download still running. A third file and another uploaded name have to survive.
TEST_F(AttachmentPagesTest, DeleteCancelsTheDownloadAndDropsTheUploadedName)
{
    auto kept = file("keep.txt", "keep");
    auto uploaded = file("sent.pdf", "pdf");
    auto& defaults = base::UserDefaults::standard();
    // "other.doc" belongs to none of the rows, so it shows that just the deleted name is taken out
    // of the stored array.
    defaults.setArray(AttachmentTool::kUploadAttachmentsArr, base::Json::array({"other.doc", "sent.pdf"}));
    server().on("/files/slow.zip", [](const standin::Request& request) {
        standin::Reply reply
            = standin::bytesReply(std::string(2 * 1048576, 'z'), "application/zip", request.header("Range"));
        // Slow enough for the download to be running still when its row is deleted.
        reply.pace = 5;
        return reply;
    });
    auto operation = AttachmentTool::downloadFileURLStr(
        baseUrl() + "/files/slow.zip", folder, "slow.zip",
        [](AttachmentDownloadOperation&, const net::HttpResponse&) {},
        [](AttachmentDownloadOperation&, const net::HttpError&) {});
    // Recorded by name while the transfer runs, so the list has a row for it.
    auto running = indexed("slow.zip");

    auto list = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(list, false);
    advance(0.5);
    ui.settle();
    ASSERT_EQ(list->dataArray().size(), 3u);
    ASSERT_TRUE(list->RemoveAttachmentBlock);
    // Nothing selected: nothing changes.
    ui.tap(list->EditButton());
    list->RemoveAttachmentBlock();
    EXPECT_EQ(list->dataArray().size(), 3u);
    // With nothing selected the list stays in editing mode, so the member can still select rows.
    EXPECT_TRUE(list->tableView()->isEditing());

    // Chooses rows by comparing records, so the test does not depend on the order of the list.
    for (long row = 0; row < 3; ++row)
        if (list->dataArray()[static_cast<size_t>(row)] != kept)
            list->tableView()->selectRow({0, row}, false, ui::TableViewScrollPosition::None);
    list->RemoveAttachmentBlock();
    ui.settle();
    // The list and the shared index must agree afterwards. A record left in the index would come
    // back the next time a list is opened.
    EXPECT_EQ(list->dataArray(), DownloadController::Records{kept});
    EXPECT_EQ(KRAPPObject::shareObject().fileModelArrM(), KRAPPObject::FileList{kept});
    EXPECT_FALSE(list->tableView()->isEditing());
    EXPECT_FALSE(list->EditButton()->isSelected());
    // A cancelled operation counts as finished, and its entry is gone, so nothing goes on writing
    // a file that was deleted.
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(AttachmentDownloadDic::shared().operation("slow.zip"));
    EXPECT_FALSE(base::fileExists(uploaded->AttachmentPath));
    EXPECT_TRUE(base::fileExists(kept->AttachmentPath));
    EXPECT_EQ(*defaults.arrayForKey(AttachmentTool::kUploadAttachmentsArr), base::Json::array({"other.doc"}));
    (void)running;
}

// A download list without files says it is empty, where the rows would be, and so does one whose last
// files were deleted.
TEST_F(AttachmentPagesTest, AnEmptyDownloadListSaysItIsEmpty)
{
    const std::string empty = "空空如也～";
    // Nothing has been indexed yet, so this list is empty from the start.
    auto none = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(none, false);
    base::BackgroundQueue::shared().waitUntilIdle();
    advance(0.5);
    ui.settle();
    EXPECT_TRUE(none->dataArray().empty());
    EXPECT_TRUE(ui.findText(empty));
    nav->popViewController(false);
    ui.settle();

    file("轨迹.gpx");
    auto list = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(list, false);
    base::BackgroundQueue::shared().waitUntilIdle();
    advance(0.5);
    ui.settle();
    ASSERT_EQ(list->dataArray().size(), 1u);
    EXPECT_FALSE(ui.findText(empty));
    ui.tap(list->EditButton());
    list->tableView()->selectRow({0, 0}, false, ui::TableViewScrollPosition::None);
    // Removes the last row through the block the list keeps for its delete button; the message has
    // to appear without the list being opened again.
    list->RemoveAttachmentBlock();
    ui.settle();
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_TRUE(ui.findText(empty));
}

// On an empty list the button raises an alert. Otherwise the button changes at once and the rows
// follow a moment later.
TEST_F(AttachmentPagesTest, SelectAllOnEmptyWarnsAndOnThirtyRowsSelectsThemAfterAMoment)
{
    auto empty = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(empty, false);
    advance(0.5);
    ui.settle();
    // Finds the button by its title among the views of the bar. The title may change once it is
    // selected, so a caller keeps the button instead of searching again.
    auto selectAll = [](DownloadController& list) {
        for (const auto& view : list.RemoveAttachmentView()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
                button && button->currentTitle() == "全选")
                return button;
        return std::shared_ptr<ui::Button>();
    };
    empty->RemoveAttachment(*selectAll(*empty));
    ui.settle();
    // Alerts are listed as title, colon, message; this one has no title, so the text starts with
    // the colon.
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":没有本地附件"});
    ui.tap("确定");
    nav->popViewController(false);
    ui.settle();

    for (int i = 0; i < 30; ++i)
        file("f" + std::to_string(i) + ".txt", "x");
    auto list = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(list, false);
    advance(0.5);
    ui.settle();
    ASSERT_EQ(list->dataArray().size(), 30u);
    ui.tap(list->EditButton());
    auto button = selectAll(*list);
    list->RemoveAttachment(*button);
    EXPECT_TRUE(button->isSelected());
    // The rows are not selected yet, which is why the check that finds thirty comes after 0.35
    // seconds.
    EXPECT_TRUE(list->tableView()->indexPathsForSelectedRows().empty());
    advance(0.35);
    ui.settle();
    EXPECT_EQ(list->tableView()->indexPathsForSelectedRows().size(), 30u);
    // The same call on a selected button goes the other way and clears the selection.
    list->RemoveAttachment(*button);
    advance(0.35);
    EXPECT_TRUE(list->tableView()->indexPathsForSelectedRows().empty());
}

// The first tap on an archive warns; the second warns of the risk and opens it 2 s later, whatever
// its bytes; a document opens at once.
TEST_F(AttachmentPagesTest, ForcedPreviewOpensTwoSecondsAfterTheWarning)
{
    file("blob.zip", noise(70000));
    file("note.pdf", "%PDF-1.4");
    auto list = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(list, false);
    advance(0.5);
    ui.settle();
    // Finds the rows by name, so the test holds whichever file is listed first.
    auto zipRow = rowOf(*list, list->dataArray()[0]->Name == "blob.zip" ? 0 : 1);
    auto pdfRow = rowOf(*list, list->dataArray()[0]->Name == "note.pdf" ? 0 : 1);

    ui.tap(zipRow->checkBT());
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:暂不支持此文件类型预览"});
    // The list remembers that it has warned. This flag is what makes the next tap go on to the
    // forced preview.
    EXPECT_TRUE(list->isTwoClick());
    ui.tap("确定");
    ui.settle();
    EXPECT_EQ(topOfNav(), list);

    ui.tap(zipRow->checkBT());
    EXPECT_TRUE(ui.findText("强制预览模式 ( 有崩溃风险 ) "));
    // 1.9 seconds is just short of the delay and must show nothing; the 0.2 that follow make 2.1
    // and pass it.
    advance(1.9);
    ui.settle();
    EXPECT_EQ(topOfNav(), list);
    advance(0.2);
    ui.settle();
    auto preview = std::dynamic_pointer_cast<FilePreview>(topOfNav());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->path, folder + "/blob.zip");
    // The preview gets time to load its content in the background before its kind is read.
    base::BackgroundQueue::shared().waitUntilIdle();
    advance(0.5);
    ui.settle();
    // Even bytes of no known format must end in some view, not in an empty page.
    EXPECT_NE(preview->shownKind(), ui::PreviewKind::None);
    nav->popViewController(false);
    ui.settle();

    // Bytes that start as a picture, text cut inside a character, nothing at all: each opens.
    const std::string contents[]
        = {std::string("\x89PNG\r\n\x1a\n", 8) + noise(5000, 9), std::string("\xE4\xBD", 2), ""};
    // The list has warned already, so one click is enough for each of these. "\xE4\xBD" is the
    // first two bytes of a three-byte UTF-8 character, and the last file has no bytes at all.
    for (size_t i = 0; i < std::size(contents); ++i) {
        auto odd = file("odd" + std::to_string(i) + ".rar", contents[i]);
        auto cell = CheckAttachmentCell::make();
        cell->setModel(odd);
        // Passes a cell that is not in the table, so what opens depends on the cell's model and
        // not on a row.
        list->ClickdCellBtn(*cell->checkBT(), *cell);
        advance(2.1);
        ui.settle();
        auto shown = std::dynamic_pointer_cast<FilePreview>(topOfNav());
        ASSERT_TRUE(shown) << i;
        EXPECT_EQ(shown->path, odd->AttachmentPath);
        base::BackgroundQueue::shared().waitUntilIdle();
        advance(0.5);
        ui.settle();
        nav->popViewController(false);
        ui.settle();
    }
    // No clock is advanced here: a document opens without the warning and without the delay.
    ui.tap(pdfRow->checkBT());
    ui.settle();
    auto opened = std::dynamic_pointer_cast<FilePreview>(topOfNav());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, folder + "/note.pdf");
}

// In another language the buttons show its words and still do what they say: the row's button opens
// its file, the bar selects every row and deletes the selection.
TEST_F(AttachmentPagesTest, InAnotherLanguageTheButtonsStillDoWhatTheySay)
{
    // Set before the list is built, so that its buttons take their titles from this language.
    QLLocalizable::setUserlanguage("en");
    file("note.pdf", "%PDF-1.4");
    file("list.pdf", "%PDF-1.4");
    auto list = std::make_shared<DownloadController>(DownloadController::Params{.pushFromMyTabVc = true});
    nav->pushViewController(list, false);
    advance(0.5);
    ui.settle();
    ASSERT_EQ(list->dataArray().size(), 2u);
    auto row = rowOf(*list, 0);
    EXPECT_EQ(row->checkBT()->currentTitle(), "View");
    ui.tap(row->checkBT());
    ui.settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<FilePreview>(topOfNav()));
    nav->popViewController(false);
    ui.settle();

    ui.tap(list->EditButton());
    // Keyed by the titles as they are now. The select button is renamed to Cancel later, but it is
    // still found here under All.
    std::map<std::string, std::shared_ptr<ui::Button>> bar;
    for (const auto& view : list->RemoveAttachmentView()->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            bar[button->currentTitle()] = button;
    ASSERT_TRUE(bar.count("All") && bar.count("Delete"));
    list->RemoveAttachment(*bar["All"]);
    // The title changes in the same call, ahead of the rows, which need the moment that follows.
    EXPECT_EQ(bar["All"]->currentTitle(), "Cancel");
    advance(0.35);
    ui.settle();
    EXPECT_EQ(list->tableView()->indexPathsForSelectedRows().size(), 2u);
    list->RemoveAttachment(*bar["Delete"]);
    ui.settle();
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_FALSE(bar["All"]->isSelected()) << "the bar is put back";
}

// The kinds are the records' own words: in another language the tiles and their lists read the
// language's names and still hold the records of their kind.
TEST_F(AttachmentPagesTest, TilesNameTheirKindsInTheMembersLanguage)
{
    // Chosen before the page is built, so the tiles are made with English names.
    QLLocalizable::setUserlanguage("en");
    file("d.mp3", std::string(1024, 'd'));
    auto page = openPage(true);
    page->setSelectedIndex(2);
    page->scrollToViewWithIndex(2, false);
    ui.settle();
    auto local = page->LocVc();
    ASSERT_TRUE(local && local->isViewLoaded());
    const auto& tiles = local->LocalViewArr();
    ASSERT_EQ(tiles.size(), 6u);
    const char* names[] = {"Documents", "Pictures", "Music", "Videos", "Archives", "Other"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tiles[i]->TypeLab()->text(), names[i]) << i;
    // The record's kind is not an English word, so one record under Music shows that the grouping
    // does not go by the tile's displayed name.
    EXPECT_EQ(tiles[2]->Model()->GroupModelArr.size(), 1u);
    ui.tap(tiles[2]->EventButton());
    advance(0.5);
    ui.settle();
    auto kind = std::dynamic_pointer_cast<DownloadController>(topOfNav());
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->title(), "Music");
    ASSERT_EQ(kind->dataArray().size(), 1u);
}

// Four files on a 320-point screen check the grid, the sums in the tiles, and a file that belongs
// to none of them.
TEST_F(AttachmentPagesTest, TilesOnANarrowScreenCountTheirKinds)
{
    // Set before the page is built, because the tiles are placed by the width of the screen.
    ui::Screen::main().setSize({320, 568});
    file("a.pdf", std::string(1024, 'a'));
    file("b.doc", std::string(2048, 'b'));
    file("c.apk", std::string(4096, 'c'));
    file("d.mp3", std::string(3 * 1048576, 'd'));
    auto page = openPage(true);
    page->setSelectedIndex(2);
    page->scrollToViewWithIndex(2, false);
    ui.settle();
    auto local = page->LocVc();
    ASSERT_TRUE(local && local->isViewLoaded());
    const auto& tiles = local->LocalViewArr();
    ASSERT_EQ(tiles.size(), 6u);
    // Three tiles of 90 leave 320 - 270 = 50 points, divided into four gaps of 12.5. Each next
    // tile is 102.5 further right; the second row starts at 114, 24 points below the first.
    const double xs[] = {12.5, 115, 217.5};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles[i]->frame(), ui::Rect(xs[i % 3], i < 3 ? 0 : 114, 90, 90)) << i;
        EXPECT_EQ(tiles[i]->TypeLab()->text(), LocalController::kindTexts()[i]);
    }
    // The PDF and the DOC share a kind: 1024 + 2048 = 3072 bytes, shown as 3.00KB.
    EXPECT_EQ(tiles[0]->FileSizeLab()->text(), "2项(3.00KB)");
    EXPECT_EQ(tiles[1]->FileSizeLab()->text(), "0项(0.00KB)");
    EXPECT_EQ(tiles[2]->FileSizeLab()->text(), "1项(3.00MB)");
    // The installer is in no tile.
    size_t counted = 0;
    // Two documents and one song make three of the four files; the last tile does not collect the
    // installer either.
    for (const auto& tile : tiles)
        counted += tile->Model()->GroupModelArr.size();
    EXPECT_EQ(counted, 3u);

    // Browsing, a tile opens its kind's list to browse.
    ui.tap(tiles[2]->EventButton());
    advance(0.5);
    ui.settle();
    auto kind = std::dynamic_pointer_cast<DownloadController>(topOfNav());
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->title(), "音乐");
    EXPECT_TRUE(kind->isPushFromMyTabVc());
    ASSERT_EQ(kind->dataArray().size(), 1u);
    EXPECT_EQ(kind->dataArray()[0]->Name, "d.mp3");
}

// Goes through the three tabs and back. Leaving a tab has to end its editing, or hidden rows would
// stay selected for a deletion.
TEST_F(AttachmentPagesTest, SwipingEndsEditingAndTheLocalTabHasNoEditButton)
{
    file("a.txt", "a");
    auto page = openPage(true);
    ASSERT_TRUE(page->EditButton());
    ASSERT_TRUE(page->RemoveAttachmentView());
    const double screenHeight = ui::Screen::main().size().height;
    ui.tap(page->EditButton());
    advance(0.3);
    ui.settle();
    EXPECT_TRUE(page->DownConVc()->tableView()->isEditing());
    // The bar slides up by 40 points into view. Its resting place is exactly the screen's height,
    // just below the edge.
    EXPECT_DOUBLE_EQ(page->RemoveAttachmentView()->frame().y(), screenHeight - 40);

    page->scrollToViewWithIndex(1, false);
    advance(0.3);
    ui.settle();
    EXPECT_EQ(page->indextView(), 1);
    EXPECT_FALSE(page->DownConVc()->tableView()->isEditing());
    EXPECT_FALSE(page->EditButton()->isSelected());
    EXPECT_DOUBLE_EQ(page->RemoveAttachmentView()->frame().y(), screenHeight);

    page->scrollToViewWithIndex(2, false);
    ui.settle();
    // The local tab shows tiles and no rows to edit, so both the button and the bar go away;
    // returning to the first tab brings them back, not in editing mode.
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(page->RemoveAttachmentView()->isHidden());
    page->scrollToViewWithIndex(0, false);
    ui.settle();
    ASSERT_TRUE(page->navigationItem().rightBarButtonItem());
    EXPECT_FALSE(page->EditButton()->isSelected());
    EXPECT_FALSE(page->RemoveAttachmentView()->isHidden());
}

} // namespace attachment_pages

namespace attachment_pages {

// The warning goes by the downloaded files even when another tab is in front. The second half
// checks that a picking page has nothing to edit with and can be left without a pick.
TEST_F(AttachmentPagesTest, EditWithNoDownloadsWarnsEvenOnTheUploadedTabAndPickingHasNoBar)
{
    file("sent.pdf", "pdf");
    base::UserDefaults::standard().setArray(
        AttachmentTool::kUploadAttachmentsArr, base::Json::array({"sent.pdf"}));
    // Clears the index but leaves the file and its uploaded name, so the first tab is empty while
    // the uploaded one still has a row.
    KRAPPObject::shareObject().removeAllFileModels();
    auto page = openPage(true);
    page->scrollToViewWithIndex(1, false);
    ui.settle();
    ASSERT_EQ(page->indextView(), 1);
    ASSERT_EQ(page->UploadConVc()->dataArray().size(), 1u);
    ui.tap(page->EditButton());
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":没有本地附件"});
    // After the warning nothing may have changed: the button is not selected and the uploaded list
    // is not in editing mode.
    EXPECT_FALSE(page->EditButton()->isSelected());
    EXPECT_FALSE(page->UploadConVc()->tableView()->isEditing());
    ui.tap("确定");
    nav->popViewController(false);
    ui.settle();

    page = openPage(false);
    EXPECT_FALSE(page->EditButton());
    EXPECT_FALSE(page->RemoveAttachmentView());
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());
    auto back = ui.findIdentifier("attachments-back");
    ASSERT_TRUE(back);
    ui.tap(back);
    advance(1);
    ui.settle();
    EXPECT_FALSE(nav->presentedViewController());
    // Leaving by the back button closes the picker without calling the composer.
    EXPECT_TRUE(picked.empty());
}

} // namespace attachment_pages
