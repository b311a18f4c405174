#include "composer/public/AttachmentTool.h"

#include "support/ServiceTest.h"

#include "base/Files.h"

#include <optional>
#include <random>

using namespace velmora::test;

namespace {

std::string someBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

class AttachmentToolTest : public ServiceTest {
protected:
    struct Outcome {
        std::optional<net::HttpResponse> response;
        std::optional<net::HttpError> error;
        bool ended() const { return response || error; }
    };

    AttachmentTool::Operation download(const std::string& path, const std::string& name, Outcome& outcome,
        AttachmentTool::DownloadProgress progress = nullptr)
    {
        return AttachmentTool::downloadFileURLStr(
            baseUrl() + path, folder, name,
            [&outcome](AttachmentDownloadOperation& operation, const net::HttpResponse& response) {
                EXPECT_TRUE(operation.isFinished());
                outcome.response = response;
            },
            [&outcome](AttachmentDownloadOperation&, const net::HttpError& error) { outcome.error = error; },
            std::move(progress));
    }

    void SetUp() override
    {
        ServiceTest::SetUp();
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
    for (const char* taken : {"report.pdf", "report2.pdf", "a.b.txt", "README"})
        ASSERT_TRUE(base::writeFileAtomically(folder + "/" + taken, "old"));

    // The counter belongs to the process: clashes of different files take 2, 3, 4 ... in turn.
    struct Case {
        const char* asked;
        const char* stored;
    };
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
        EXPECT_EQ(operation->fileName(), c.stored);
        EXPECT_EQ(operation->filePath(), folder + "/" + c.stored);
        EXPECT_EQ(AttachmentDownloadDic::shared().operation(c.stored), operation);
        ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        EXPECT_EQ(base::readFile(folder + "/" + c.stored), "new");
    }
    for (const char* taken : {"report.pdf", "report2.pdf", "a.b.txt", "README"})
        EXPECT_EQ(base::readFile(folder + "/" + taken), "old") << taken;
    EXPECT_FALSE(base::fileExists(home() + "/Library/escape.txt"));
}

TEST_F(AttachmentToolTest, PausedDownloadResumesToTheSameBytes)
{
    const std::string served = someBytes(4 * 1024 * 1024);
    server().serveFile("/files/big.zip", served, "application/zip");

    Outcome outcome;
    AttachmentTool::Operation operation;
    int reports = 0;
    int reportsWhilePaused = 0;
    operation = download("/files/big.zip", "big.zip", outcome, [&](uint64_t, int64_t, int64_t) {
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
    EXPECT_FALSE(outcome.ended());
    EXPECT_EQ(reports, 1);

    operation->resume();
    EXPECT_TRUE(operation->isExecuting());
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->message : "");
    EXPECT_EQ(reportsWhilePaused, 0);
    EXPECT_EQ(base::readFile(folder + "/big.zip"), served);
}

TEST_F(AttachmentToolTest, FailedDownloadReachesOnlyTheFailureHandler)
{
    Outcome missing;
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

} // namespace
