// The attachment download that pages of the community site start through the bridge, with the
// download tool this feature installs at start-up.
#include "composer/public/ComposerScreens.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "web/KRHtmlToApp.h"

#include "base/Files.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/crypto/MyMD5.h"
#include "core/util/QLLocalizable.h"

using namespace velmora::test;

namespace {

class BridgeDownloadTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        composer::registerScreens();
    }

    // The page's file, answered with an address on the stand-in; waits for the download's alert.
    std::vector<std::string> download(const std::string& name, const std::string& path)
    {
        KRHtmlToApp::openFileWithReply(
            {{"fname", name}, {"fsize", "12"}, {"fmd5", "feed"}}, {{"ret", 1}, {"download_url", baseUrl() + path}});
        EXPECT_TRUE(pumpUntil([] { return !alertsOnScreen().empty(); }));
        waitUntilIdle();
        return alertsOnScreen();
    }
};

TEST_F(BridgeDownloadTest, TheFileLandsBesideATakenNameAndTheIndexIsRescanned)
{
    const std::string folder = AttachmentType::GetDownloadPath();
    ASSERT_TRUE(base::writeFileAtomically(folder + "/报告.pdf", "older"));
    server().serveFile("/files/report.pdf", "the report", "application/pdf");

    EXPECT_EQ(download("报告.pdf", "/files/report.pdf"), std::vector<std::string>{"提示:文件“报告2.pdf”下载成功"});
    EXPECT_EQ(base::readFile(folder + "/报告2.pdf"), "the report");
    EXPECT_EQ(base::readFile(folder + "/报告.pdf"), "older");
    // The rescan swapped in the folder's records: both files, with their digests.
    EXPECT_FALSE(base::UserDefaults::standard().boolForKey(KRAPPObject::kUpdateFlagKey));
    auto found = KRAPPObject::shareObject().haveFileWithMD5(MyMD5::md5OfBytes("the report"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->AttachmentPath, folder + "/报告2.pdf");
    EXPECT_EQ(KRAPPObject::shareObject().fileModelArrM().size(), 2u);
}

TEST_F(BridgeDownloadTest, AFailedDownloadLeavesItsRecordListedAsDownloading)
{
    EXPECT_EQ(download("missing.txt", "/files/missing.txt"), std::vector<std::string>{"提示:文件“missing.txt”下载失败"});
    const auto& files = KRAPPObject::shareObject().fileModelArrM();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->Name, "missing.txt");
    EXPECT_EQ(files[0]->downloadState, 1);
}

} // namespace
