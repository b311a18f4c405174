/*
 * Drives AttachmentTool's downloads and uploads against a scripted HTTP server and checks the
 * bytes on disk, the requests received, the records, the dialogs and the settings. Transfers end
 * asynchronously, so replies are set up before a transfer starts, and a test then pumps until a
 * handler has run, a record has a new id or a dialog is shown. Downloads report through handlers
 * that write into an Outcome; uploads report through the localAttachment record and the window.
 * The download folder, the number counter for clashing names and the list of uploaded names
 * outlast a single transfer, so the order of steps inside a test matters.
 */
#include "composer/public/AttachmentTool.h"

#include "standin/HttpMessage.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/feedback/CustomBouncedView.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "core/crypto/MyMD5.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <cmath>
#include <optional>
#include <random>

using namespace velmora::test;

namespace {

// The fixed seed makes the content repeatable: the same size gives the same bytes in every run, so
// a mismatch can be reproduced. Each draw is cut down to its low byte, so zero bytes and bytes
// above 127 occur too, and text handling anywhere on the way would show.
std::string someBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Fixture for the download tests. The handlers built here hold references into the running test,
// so a test waits for its download to end before the Outcome goes out of scope.
class AttachmentToolTest : public ServiceTest {
protected:
    // Records which of the two handlers ran. Both members start empty, so a test can tell "not
    // ended yet" from success and from failure, and can see that the other handler stayed silent.
    struct Outcome {
        std::optional<net::HttpResponse> response;
        std::optional<net::HttpError> error;
        bool ended() const { return response || error; }
    };

    // Starts a download into the fixture's folder and returns at once with the operation. The
    // outcome is captured by reference and must outlive the transfer; progress may be left null.
    AttachmentTool::Operation download(const std::string& path, const std::string& name, Outcome& outcome,
        AttachmentTool::DownloadProgress progress = nullptr)
    {
        return AttachmentTool::downloadFileURLStr(
            baseUrl() + path, folder, name,
            [&outcome](AttachmentDownloadOperation& operation, const net::HttpResponse& response) {
                // The operation must already count as finished when the success handler runs, so a
                // handler may rely on its state.
                EXPECT_TRUE(operation.isFinished());
                outcome.response = response;
            },
            [&outcome](AttachmentDownloadOperation&, const net::HttpError& error) { outcome.error = error; },
            std::move(progress));
    }

    void SetUp() override
    {
        ServiceTest::SetUp();
        // Only the path is put together here. The folder is not created, so a test that needs
        // files in it beforehand creates it, and the first test shows that a download makes it by
        // itself.
        folder = home() + "/Library/Caches/download";
    }

    std::string folder;
};

TEST_F(AttachmentToolTest, DownloadStreamsIntoANewFolderAndReportsEachChunkOnce)
{
    const std::string served = someBytes(3 * 1024 * 1024);
    server().serveFile("/files/report.pdf", served, "application/pdf");

    Outcome outcome;
    std::vector<std::tuple<uint64_t, int64_t, int64_t>> reports;
    auto operation = download(
        "/files/report.pdf", "report.pdf", outcome, [&](uint64_t bytes, int64_t soFar, int64_t expected) {
            reports.emplace_back(bytes, soFar, expected);
        });
    // The shared dictionary holds the running operation under its stored file name, which is how
    // other code can find a download it did not start.
    EXPECT_EQ(AttachmentDownloadDic::shared().operation("report.pdf"), operation);
    EXPECT_TRUE(operation->isExecuting());
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));

    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->message : "");
    EXPECT_EQ(base::readFile(folder + "/report.pdf"), served);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->isExecuting());
    ASSERT_FALSE(reports.empty());
    // The first report's chunk is everything so far; the chunks add up to the file.
    EXPECT_EQ(static_cast<int64_t>(std::get<0>(reports.front())), std::get<1>(reports.front()));
    // The first value of a report is the size of that chunk alone, not a running total. If a chunk
    // were reported twice or left out, the sum would miss the served size.
    uint64_t sum = 0;
    for (const auto& report : reports) {
        sum += std::get<0>(report);
        EXPECT_EQ(std::get<2>(report), static_cast<int64_t>(served.size()));
    }
    EXPECT_EQ(sum, served.size());
}

TEST_F(AttachmentToolTest, TakenNamesGetTheProcessCounterAndOutsideNamesStayInTheFolder)
{
    server().serveFile("/files/a", "new", "application/octet-stream");
    ASSERT_TRUE(base::createFolder(folder));
    // "report2.pdf" is taken as well, so the first number tried for "report.pdf" clashes again and
    // a second round is needed.
    for (const char* taken : {"report.pdf", "report2.pdf", "a.b.txt", "README"})
        ASSERT_TRUE(base::writeFileAtomically(folder + "/" + taken, "old"));

    // The counter belongs to the process: clashes of different files take 2, 3, 4 ... in turn.
    struct Case {
        const char* asked;
        const char* stored;
    };
    // The order of the rows matters, because each clash moves the counter on. "report.pdf" takes
    // 2, finds "report2.pdf" taken, and 3 is then added to that name, giving "report23.pdf".
    // "a.b.txt" takes 4 before its last extension, and "README", having no extension, gets 5 in
    // front. The last two rows meet no clash and use no number. The values need a counter that has
    // not moved before this test.
    const Case cases[] = {
        {"report.pdf", "report23.pdf"},
        {"a.b.txt", "a.b4.txt"},
        {"README", "5.README"},
        {"../../escape.txt", "escape.txt"},
        {"fresh.doc", "fresh.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Outcome outcome;
        auto operation = download("/files/a", c.asked, outcome);
        // Checked before any pumping: the stored name is settled by the time the call returns, not
        // when the first bytes arrive.
        EXPECT_EQ(operation->fileName(), c.stored);
        EXPECT_EQ(operation->filePath(), folder + "/" + c.stored);
        EXPECT_EQ(AttachmentDownloadDic::shared().operation(c.stored), operation);
        // The wait also protects the loop: outcome belongs to this round, and the handlers still
        // refer to it until the download has ended.
        ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        EXPECT_EQ(base::readFile(folder + "/" + c.stored), "new");
    }
    // Finding a free name must never touch the files that caused the clash.
    for (const char* taken : {"report.pdf", "report2.pdf", "a.b.txt", "README"})
        EXPECT_EQ(base::readFile(folder + "/" + taken), "old") << taken;
    // This is where "../../escape.txt" would land if the path were followed from
    // Library/Caches/download: two levels up is Library.
    EXPECT_FALSE(base::fileExists(home() + "/Library/escape.txt"));
}

TEST_F(AttachmentToolTest, ClashesOfDifferentFilesTakeTheNextNumbers)
{
    server().serveFile("/files/a", "new", "application/octet-stream");
    ASSERT_TRUE(base::createFolder(folder));
    for (const char* taken : {"report.pdf", "notes.txt"})
        ASSERT_TRUE(base::writeFileAtomically(folder + "/" + taken, "old"));
    // "notes2.txt" is free, yet the second file becomes "notes3.txt", because the counter runs on
    // across names instead of starting again for each one.
    for (const auto& [asked, stored] :
        {std::pair{"report.pdf", "report2.pdf"}, std::pair{"notes.txt", "notes3.txt"}}) {
        Outcome outcome;
        EXPECT_EQ(download("/files/a", asked, outcome)->fileName(), stored);
        ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    }
}

TEST_F(AttachmentToolTest, LongNamesKeepTheirNumberAndClashingEndsInAFailure)
{
    ASSERT_TRUE(base::createFolder(folder));
    // A name at the length limit: the number goes in, the stem's end goes, the extension stays.
    const std::string longName = std::string(190, 'x') + "文档.pdf";
    const std::string safe = base::safeFileName(longName);
    ASSERT_TRUE(base::writeFileAtomically(folder + "/" + safe, "old"));
    const std::string numbered = AttachmentTool::freeName(folder, longName);
    EXPECT_LE(numbered.size(), 200u);
    EXPECT_EQ(numbered.substr(numbered.size() - 5), "2.pdf");
    // A name that passes through safeFileName unchanged needs no further shortening or cleaning,
    // so cutting the stem has not left a broken character behind.
    EXPECT_EQ(base::safeFileName(numbered), numbered);
    EXPECT_EQ(AttachmentTool::numberedName("README", 12), "12.README");

    // A folder that clashes with every name tried: a bounded search, then a failure and no file.
    std::string candidate = "x.txt";
    ASSERT_TRUE(base::writeFileAtomically(folder + "/" + candidate, "old"));
    // Rebuilds the chain of names that the search will try. It starts at 3 because freeName above
    // has used 2, and each name is made from the one before: "x3.txt", "x34.txt", "x345.txt" and
    // so on, 1000 names in all. Starting elsewhere would leave a gap, and the search would find a
    // free name.
    for (int number = 3; number <= 1002; ++number) {
        candidate = AttachmentTool::numberedName(candidate, number);
        ASSERT_LE(candidate.size(), 200u);
        ASSERT_TRUE(base::writeFileAtomically(folder + "/" + candidate, "old"));
    }
    const size_t files = base::contentsOfFolder(folder).size();
    Outcome outcome;
    auto operation = download("/files/x.txt", "x.txt", outcome);
    // The operation is finished on return, as there is nothing to transfer. The failure handler
    // may still come later, hence the wait.
    EXPECT_TRUE(operation->isFinished());
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(base::contentsOfFolder(folder).size(), files);
    // No reply is set up for this path, so a request would end in an error too. The empty request
    // list is what shows that the download failed over its name, before reaching the server.
    EXPECT_TRUE(server().requests("/files/x.txt").empty());
}

TEST_F(AttachmentToolTest, PausedDownloadResumesToTheSameBytes)
{
    const std::string served = someBytes(4 * 1024 * 1024);
    // Paced, so the pause comes while bytes are still on their way; ranged, so the rest can follow.
    server().on("/files/big.zip", [&served](const standin::Request& request) {
        standin::Reply reply = standin::bytesReply(served, "application/zip", request.header("Range"));
        reply.pace = 1;
        return reply;
    });

    Outcome outcome;
    // Declared ahead of the call because the progress handler captures the variable itself. It is
    // null until download returns, so the handler relies on reports arriving later, while the test
    // pumps.
    AttachmentTool::Operation operation;
    int reports = 0;
    int reportsWhilePaused = 0;
    operation = download("/files/big.zip", "big.zip", outcome, [&](uint64_t, int64_t, int64_t) {
        // Tested before the pause below, so the report that causes the pause is not counted as one
        // that came during it.
        if (operation->isPaused())
            ++reportsWhilePaused;
        if (++reports == 1)
            operation->pause();
    });
    ASSERT_TRUE(pumpUntil([&] { return reports > 0; }));
    EXPECT_TRUE(operation->isPaused());
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_FALSE(operation->isFinished());
    // A later request's answer comes after whatever the paused transfer had on its way.
    server().enqueue("/sentinel", standin::Reply::json({{"ret", 1}}));
    Outcome sentinel;
    download("/sentinel", "sentinel.json", sentinel);
    ASSERT_TRUE(pumpUntil([&] { return sentinel.ended(); }));
    // By now anything left over from the paused transfer would have arrived. Neither handler may
    // have run, and the report count must still be 1: pausing is not an end, neither a success nor
    // a failure.
    EXPECT_FALSE(outcome.ended());
    EXPECT_EQ(reports, 1);

    operation->resume();
    EXPECT_TRUE(operation->isExecuting());
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->message : "");
    EXPECT_EQ(reportsWhilePaused, 0);
    EXPECT_EQ(base::readFile(folder + "/big.zip"), served);
    // Two fetches are expected: the interrupted one and the one sent by resume. The Range header
    // on the second shows that it asks for a part of the file rather than starting over.
    auto fetches = server().requests("/files/big.zip");
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_NE(fetches[1].header("Range"), "");
}

TEST_F(AttachmentToolTest, FailedDownloadReachesOnlyTheFailureHandler)
{
    Outcome missing;
    // Nothing is set up for this path, so the server answers with an error status. The connection
    // works and the failure comes from the status code, unlike the dropped connection further
    // down.
    auto operation = download("/files/none.pdf", "none.pdf", missing);
    ASSERT_TRUE(pumpUntil([&] { return missing.ended(); }));
    ASSERT_TRUE(missing.error);
    EXPECT_FALSE(missing.response);
    EXPECT_EQ(missing.error->code, net::HttpErrorCode::HttpStatus);
    EXPECT_TRUE(operation->isFinished());

    server().enqueue("/files/cut.pdf", standin::Reply::dropped());
    Outcome dropped;
    download("/files/cut.pdf", "cut.pdf", dropped);
    ASSERT_TRUE(pumpUntil([&] { return dropped.ended(); }));
    EXPECT_TRUE(dropped.error);
}

// ---- Upload ----

class AttachmentUploadTest : public ServiceTest {
protected:
    // The route under which replies are queued and received uploads are looked up; both must use
    // the same text.
    static constexpr const char* kUpload = "upload/files";

    void SetUp() override
    {
        ServiceTest::SetUp();
        // The dialog and HUD texts are compared with Chinese literals, so the language has to be
        // set before anything builds them.
        QLLocalizable::initUserLanguageToChinese();
        // The window must be key and visible before an upload starts: the tests look for the
        // failure dialogs among its subviews and for the success HUD on it.
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        ui.settle();
        folder = AttachmentType::GetDownloadPath();
    }

    // A file of the download folder as the files list hands it to the upload.
    std::shared_ptr<localAttachment> fileOf(const std::string& name, const std::string& bytes)
    {
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(base::writeFileAtomically(folder + "/" + name, bytes));
        auto record = std::make_shared<localAttachment>();
        const AttachmentType::Kind kind = AttachmentType::AttachmentTypeWithAttachmentName(name);
        record->Name = name;
        record->AttachmentPath = folder + "/" + name;
        record->format = kind.Format;
        record->type = kind.type;
        record->fileMD5 = MyMD5::md5OfBytes(bytes);
        return record;
    }

    // The failure dialogs still shown over the window.
    std::vector<std::shared_ptr<CustomBouncedView>> dialogs() const
    {
        // Hidden dialogs are skipped, so a dismissed one that is still attached to the window does
        // not count.
        std::vector<std::shared_ptr<CustomBouncedView>> shown;
        for (const auto& view : window->subviews())
            if (auto dialog = std::dynamic_pointer_cast<CustomBouncedView>(view);
                dialog && !dialog->isHidden())
                shown.push_back(dialog);
        return shown;
    }

    // Reads the names from the settings on each call. A missing key gives an empty list, the same
    // as if nothing had been uploaded.
    std::vector<std::string> uploadedNames() const
    {
        std::vector<std::string> names;
        for (const auto& name : base::UserDefaults::standard()
                                    .arrayForKey(AttachmentTool::kUploadAttachmentsArr)
                                    .value_or(base::Json::array()))
            names.push_back(base::stringValue(name));
        return names;
    }

    // Uploads and waits until the record holds an id or a dialog asks.
    void uploadAndWait(const std::shared_ptr<localAttachment>& record)
    {
        // Both starting values are taken before the upload begins, so a result that comes at once
        // is still seen as a change. An upload that returned the id the record already holds would
        // never end the wait, so repeated uploads need a new id or a reset record. A failed wait
        // leaves this helper, not the calling test.
        const size_t before = dialogs().size();
        const double id = record->AttachmentId;
        AttachmentTool::uploadAttachment(record);
        ASSERT_TRUE(pumpUntil([&] { return record->AttachmentId != id || dialogs().size() > before; }));
        ui.settle();
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::string folder;
};

TEST_F(AttachmentUploadTest, TheServiceReceivesTheFieldsAndTheFileAndTheNameIsKeptOnce)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    const std::string bytes = someBytes(300 * 1024);
    auto record = fileOf("季度报告.pdf", bytes);
    // Taken after the file and the server are ready and right before the upload, so any difference
    // found later comes from the upload.
    base::Json settingsBefore = base::UserDefaults::standard().dictionaryRepresentation();

    uploadAndWait(record);
    ASSERT_TRUE(dialogs().empty());
    auto received = server().requests(kUpload);
    ASSERT_EQ(received.size(), 1u);
    const standin::Request& request = received[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_FALSE(request.param("secret_key").empty());
    EXPECT_EQ(request.param("app_kind"), QuilTools::getApp_kind());
    EXPECT_EQ(request.param("uid"), BrintUtil::getUdidStr());
    EXPECT_EQ(request.param("file_name"), "季度报告.pdf");
    EXPECT_EQ(request.param("file_md5"), MyMD5::md5OfBytes(bytes));
    ASSERT_EQ(request.files.size(), 5u);
    const standin::Part& file = request.files.back();
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.filename, "季度报告.pdf");
    // The part carries the file's extension where a MIME type would usually stand, the same value
    // that the record keeps as its format.
    EXPECT_EQ(file.contentType, ".pdf");
    EXPECT_TRUE(file.content == bytes);

    // The id past 32 bits is kept whole; 300 KB is 0.29 MiB.
    EXPECT_GT(record->AttachmentId, 4294967295.0);
    // The id is stored as a double, so it is checked to have no fraction as well as to exceed 32
    // bits.
    EXPECT_EQ(std::floor(record->AttachmentId), record->AttachmentId);
    EXPECT_NEAR(record->ReturnsTheSize, 0.29, 0.005);
    auto hud = kits::ProgressHUD::HUDForView(window);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "季度报告.pdf上传成功");
    EXPECT_EQ(uploadedNames(), std::vector<std::string>{"季度报告.pdf"});
    // With no post waiting, nothing but the names changes among the settings.
    base::Json settingsAfter = base::UserDefaults::standard().dictionaryRepresentation();
    settingsAfter.erase(AttachmentTool::kUploadAttachmentsArr);
    EXPECT_EQ(settingsAfter, settingsBefore);

    // The same name again keeps one entry; another name joins after it. Both are on disk.
    const double firstId = record->AttachmentId;
    uploadAndWait(record);
    EXPECT_NE(record->AttachmentId, firstId);
    uploadAndWait(fileOf("README", "readme"));
    EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"季度报告.pdf", "README"}));
    // A second object reads the settings from their file, which shows that the names were written
    // to disk and are not just held in memory.
    base::UserDefaults reread(base::UserDefaults::standard().path());
    EXPECT_EQ(reread.arrayForKey(AttachmentTool::kUploadAttachmentsArr)->size(), 2u);
}

TEST_F(AttachmentUploadTest, OnlyAReplyWithAUsableFileRecordIsASuccess)
{
    // One server reply with the values the record must hold afterwards. The size is in bytes, as
    // the server sends it.
    struct Case {
        const char* name;
        standin::Reply reply;
        long long id; // 0: a failure
        long long size;
    };
    auto json = [](const char* text) { return standin::Reply::text(text, "application/json"); };
    // Success needs a ret of 1, as number or text, and a first list entry with a positive whole id
    // in range. 4294968297 lies just past 32 bits and must survive; 18446744073709551615 is too
    // large for a signed 64-bit value and must be refused, not wrapped or clamped. The size is
    // less strict: a missing or negative one counts as 0 and the upload still succeeds.
    const Case cases[] = {
        {"plain", json(R"({"ret":1,"msg":"上传成功","list":[{"id":4294968297,"file_size":2048}]})"),
            4294968297LL, 2048},
        {"ret as text", json(R"({"ret":"1","msg":"ok","list":[{"id":77,"file_size":"5"}]})"), 77, 5},
        {"id as text", json(R"({"ret":1,"list":[{"id":"4294968298","file_size":1}]})"), 4294968298LL, 1},
        {"negative size", json(R"({"ret":1,"list":[{"id":5,"file_size":-300}]})"), 5, 0},
        {"size missing", json(R"({"ret":1,"list":[{"id":6}]})"), 6, 0},
        {"refused", json(R"({"ret":0,"msg":"文件过大","list":[{"id":5,"file_size":1}]})"), 0, 0},
        {"refused as text", json(R"({"ret":"0","list":[{"id":5}]})"), 0, 0},
        {"no list", json(R"({"ret":1,"msg":"ok"})"), 0, 0},
        {"empty list", json(R"({"ret":1,"list":[]})"), 0, 0},
        {"list not a list", json(R"({"ret":1,"list":{"id":5}})"), 0, 0},
        {"first not a record", json(R"({"ret":1,"list":[5]})"), 0, 0},
        {"id 0", json(R"({"ret":1,"list":[{"id":0,"file_size":1}]})"), 0, 0},
        {"id negative", json(R"({"ret":1,"list":[{"id":-4}]})"), 0, 0},
        {"id text", json(R"({"ret":1,"list":[{"id":"abc"}]})"), 0, 0},
        {"id text with sign", json(R"({"ret":1,"list":[{"id":"+12"}]})"), 0, 0},
        {"id huge", json(R"({"ret":1,"list":[{"id":18446744073709551615}]})"), 0, 0},
        {"id huge text", json(R"({"ret":1,"list":[{"id":"99999999999999999999"}]})"), 0, 0},
        {"id huge float", json(R"({"ret":1,"list":[{"id":1e30}]})"), 0, 0},
        {"id longer than a tag", json(R"({"ret":1,"list":[{"id":1000000000000000}]})"), 0, 0},
        {"id fraction", json(R"({"ret":1,"list":[{"id":2.5}]})"), 0, 0},
        {"not an object", json(R"([{"ret":1}])"), 0, 0},
        {"html", standin::Reply::text("<html><body>502 Bad Gateway</body></html>", "text/html"), 0, 0},
        {"server error", standin::Reply::text("{}", "application/json", 500), 0, 0},
        {"dropped", standin::Reply::dropped(), 0, 0},
    };
    auto record = fileOf("a.txt", "abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by all rows. Resetting it lets uploadAndWait see the next id as a
        // change, and lets the failure rows prove that nothing was written.
        record->AttachmentId = 0;
        record->ReturnsTheSize = 0;
        server().enqueue(kUpload, c.reply);
        uploadAndWait(record);
        auto shown = dialogs();
        if (c.id == 0) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(record->AttachmentId, 0);
            EXPECT_EQ(record->ReturnsTheSize, 0);
            // Closes the dialog so the next row starts with none; otherwise the count of one would
            // fail there.
            shown[0]->Cancal();
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(static_cast<long long>(record->AttachmentId), c.id);
            // The factor is 1/1048576, which turns bytes into MiB: 2048 bytes become 0.001953125.
            EXPECT_FLOAT_EQ(record->ReturnsTheSize, static_cast<float>(c.size * 9.5367431640625e-7));
        }
        EXPECT_TRUE(dialogs().empty());
    }
    // Five rows succeed with the same file name, and it is still listed once.
    EXPECT_EQ(uploadedNames(), std::vector<std::string>{"a.txt"});

    // A time-out is a failure like any transport failure.
    net::HttpResponse timedOut;
    timedOut.error = net::HttpError{net::HttpErrorCode::TimedOut};
    // The body alone would pass as a success with id 5, so the refusal can only come from the
    // error.
    timedOut.json = base::parseJson(R"({"ret":1,"list":[{"id":5}]})");
    EXPECT_FALSE(AttachmentTool::readUploadReply(timedOut));
}

TEST_F(AttachmentUploadTest, AFailureAsksAndUploadsAgainOrGivesTheFileUp)
{
    const std::string bytes = someBytes(4096);
    auto record = fileOf("a.b.txt", bytes);
    server().enqueue(kUpload, standin::Reply::dropped());
    uploadAndWait(record);
    auto shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->titleLabel()->text(), "提示");
    EXPECT_EQ(shown[0]->msgLabel()->text(), "附件“a.b.txt”上传失败");
    ASSERT_TRUE(shown[0]->cancelButton() && shown[0]->confirmButton());
    EXPECT_EQ(shown[0]->cancelButton()->currentTitle(), "取消上传");
    EXPECT_EQ(shown[0]->confirmButton()->currentTitle(), "重新上传");

    // "重新上传" sends the same upload again; a second failure asks again.
    server().enqueue(kUpload, standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
    shown[0]->Confirm();
    // One dialog is also what was on screen before Confirm, so the request count is needed to tell
    // the second failure from the first.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() == 2 && dialogs().size() == 1; }));
    server().enqueue(kUpload,
        standin::Reply::json(
            {{"ret", 1}, {"msg", "上传成功"}, {"list", {{{"id", 91}, {"file_size", 4096}}}}}));
    dialogs()[0]->Confirm();
    ASSERT_TRUE(pumpUntil([&] { return record->AttachmentId == 91; }));
    EXPECT_TRUE(dialogs().empty());
    auto received = server().requests(kUpload);
    // The dropped, the refused and the accepted attempt each reached the server, and each must
    // have carried the whole file, not just what an earlier attempt left unread.
    ASSERT_EQ(received.size(), 3u);
    for (const auto& request : received) {
        EXPECT_EQ(request.param("file_name"), "a.b.txt");
        EXPECT_EQ(request.files.back().filename, "a.b.txt");
        EXPECT_TRUE(request.files.back().content == bytes);
    }

    // "取消上传" leaves the record, the names and the file as they are, and sends nothing more.
    auto other = fileOf("b.pdf", "b");
    server().enqueue(kUpload, standin::Reply::json({{"ret", 0}}));
    uploadAndWait(other);
    ASSERT_EQ(dialogs().size(), 1u);
    dialogs()[0]->Cancal();
    // Gives a wrongly repeated upload time to reach the server before the requests are counted:
    // three from the first file and one from this one.
    waitUntilIdle();
    EXPECT_EQ(server().requests(kUpload).size(), 4u);
    EXPECT_EQ(other->AttachmentId, 0);
    EXPECT_EQ(uploadedNames(), std::vector<std::string>{"a.b.txt"});
    EXPECT_TRUE(base::fileExists(other->AttachmentPath));

    // A file that has gone fails without a request and asks too.
    auto gone = fileOf("gone.zip", "z");
    // Removed after the record was built, so the record still has a path and a checksum and the
    // upload itself has to notice the loss.
    base::removeItem(gone->AttachmentPath);
    uploadAndWait(gone);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(server().requests(kUpload).size(), 4u);
}

TEST_F(AttachmentUploadTest, TheUploadedFilesListKeepsGoneFilesAndStaysInTheFolder)
{
    const std::string bytes = someBytes(5000);
    ASSERT_TRUE(base::writeFileAtomically(folder + "/a.pdf", bytes));
    ASSERT_TRUE(base::writeFileAtomically(folder + "/passwd", "inside"));
    // The stored list mixes a present file, a missing one, an entry that is not text and a path
    // leading upwards. The number 5 is skipped, which leaves three records in the stored order.
    base::UserDefaults::standard().setArray(
        AttachmentTool::kUploadAttachmentsArr, {"a.pdf", "gone.mp3", 5, "../../passwd"});

    auto records = AttachmentTool::AccessToUploadTheFile();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->Name, "a.pdf");
    EXPECT_EQ(records[0]->AttachmentPath, folder + "/a.pdf");
    EXPECT_EQ(records[0]->format, ".pdf");
    EXPECT_EQ(records[0]->type, "文档");
    EXPECT_FALSE(records[0]->AttachmentIcon.empty());
    EXPECT_EQ(records[0]->AttSize, 5000);
    EXPECT_EQ(records[0]->fileMD5, MyMD5::md5OfBytes(bytes));
    ASSERT_TRUE(records[0]->CreateTime);
    // The time depends on when the file was written, so only the length of the text is compared,
    // 16 characters.
    EXPECT_EQ(records[0]->CreateTime->size(), std::string("2026-01-01 10:00").size());

    EXPECT_EQ(records[1]->Name, "gone.mp3");
    EXPECT_EQ(records[1]->type, "音乐");
    EXPECT_EQ(records[1]->AttSize, 0);
    EXPECT_FALSE(records[1]->CreateTime);
    // A missing file has an empty checksum, not the checksum of empty content, so it cannot be
    // mistaken for an empty file.
    EXPECT_EQ(records[1]->fileMD5, "");

    // A stored name never leads out of the folder.
    EXPECT_EQ(records[2]->AttachmentPath, folder + "/passwd");
    // The six bytes of "inside" show that the record describes the file in the folder, found by
    // the last part of the stored path.
    EXPECT_EQ(records[2]->AttSize, 6);
}

} // namespace
