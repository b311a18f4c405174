/*
 * Runs the attachment helpers and the shared file index against real files in the download folder.
 * The first tests take names and paths and look at the kind, folder or removal result that comes
 * back. The index tests write files of chosen ages, raise the update flag, request an update and
 * pump the main loop until the completion arrives, and then read the list by position or digest.
 * Scanning happens on a worker, so two tests hold it with a hook while the main thread changes the
 * list.
 */
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/crypto/MyMD5.h"

#include "CoreTest.h"

#include "base/Files.h"
#include "base/UserDefaults.h"

#include <chrono>
#include <filesystem>
#include <future>

namespace velmora::test {
namespace {

class FileIndexTest : public CoreTest {
protected:
    // A file in the download folder, `age` seconds old.
    static std::string download(const std::string& name, const std::string& bytes, int age)
    {
        namespace fs = std::filesystem;
        const std::string path = AttachmentType::GetDownloadPath() + "/" + name;
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value.
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        // The list is ordered by date, so the time is set by hand; files written within the same
        // instant would otherwise have no dependable order. A smaller age means a newer file.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
        return path;
    }
    // An update does nothing while this flag is down, and a finished rescan lowers it, so it has
    // to be raised again before each further update.
    static void markChanged() { base::UserDefaults::standard().setBool(KRAPPObject::kUpdateFlagKey, true); }
    static KRAPPObject& index() { return KRAPPObject::shareObject(); }

    // Requests an update and waits for its completion.
    void update()
    {
        bool done = false;
        KRAPPObject::updateFileModelArrayComplete([&] { done = true; });
        // The completion arrives through the main loop, which must be pumped here. A failed ASSERT
        // leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
};

// Table order decides, not the position in the name: "a.pdf.txt" and "b.txt.pdf" both give ".txt".
// Matching ignores case and looks inside longer extensions, so "film.rmvb" and "notes.rmd" both
// hit ".rm". With no hit the format is empty and the kind is "其它".
TEST_F(FileIndexTest, KindsGoByTheFirstTableExtensionFoundAnywhereInTheName)
{
    struct Case {
        const char* name;
        const char* format;
        const char* type;
        const char* icon;
    } cases[] = {
        {"report.docx", ".docx", "文档", "DOC-.png"},
        {"report.doc", ".doc", "文档", "DOC-.png"},
        {"sheet.xlsx", ".xlsx", "文档", "xls.png"},
        {"sheet.xls", ".xls", "文档", "xls.png"},
        {"a.pdf.txt", ".txt", "文档", "txt.png"},
        {"b.txt.pdf", ".txt", "文档", "txt.png"},
        {"song.mp3.zip", ".mp3", "音乐", "music-.png"},
        {"film.rmvb", ".rm", "视频", "rm.png"},
        {"notes.rmd", ".rm", "视频", "rm.png"},
        {"PHOTO.PNG", ".png", "图片", "photo.png"},
        {"app.apk", ".apk", "安装包", "apk.png"},
        {"voice.wma", ".wma", "音乐", "wma.png"},
        {"plan.vsd", ".vsd", "文档", "vsd.png"},
        {"archive.tar.gz", "", "其它", "未知文件.png"},
        {"", "", "其它", "未知文件.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AttachmentType::AttachmentTypeWithAttachmentName(c.name),
            (AttachmentType::Kind{c.format, c.type, c.icon}));
    }
}

TEST_F(FileIndexTest, FoldersLieInTheCachesAndKeepTheirFiles)
{
    const std::string downloads = AttachmentType::GetDownloadPath();
    EXPECT_EQ(downloads, base::cachesFolder() + "/download");
    EXPECT_EQ(AttachmentType::GetDownloadPath(), downloads);
    EXPECT_TRUE(base::isFolder(downloads));
    EXPECT_EQ(AttachmentType::GetMusicCachePath(), base::cachesFolder() + "/MusicCache");
    EXPECT_TRUE(base::isFolder(base::cachesFolder() + "/MusicCache"));

    // Names from outside stay in their folder.
    for (const char* name : {"../evil.txt", "../../Documents/x", "/etc/passwd", "..", "a/../../b"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = AttachmentType::downloadPathForName(name);
        // The path is compared as text, without resolving it, so a ".." left in the middle would
        // already show as a different parent.
        EXPECT_EQ(path.parent_path().string(), downloads);
        // A name of ".." needs its own check: "download/.." has the right parent as text and still
        // leads out of the folder.
        EXPECT_NE(path.filename(), "..");
        EXPECT_EQ(std::filesystem::path(AttachmentType::musicCachePathForName(name)).parent_path().string(),
            AttachmentType::GetMusicCachePath());
    }

    // Removal stays inside the two folders.
    const std::string outside = base::documentsFolder() + "/keep.txt";
    ASSERT_TRUE(base::writeFileAtomically(outside, "x"));
    const std::string inside = download("old.pdf", "x", 0);
    // The refused paths are a file elsewhere, one that starts with the download folder but climbs
    // out of it, the folder itself, the parent of the music folder, and an empty path.
    for (const std::string& path : {outside, downloads + "/../../Documents/keep.txt", downloads,
             AttachmentType::GetMusicCachePath() + "/..", std::string()}) {
        SCOPED_TRACE(path);
        auto result = AttachmentType::RemoveAttachmentAtPath(path);
        EXPECT_FALSE(result.Succeff);
        EXPECT_FALSE(result.failure.empty());
    }
    // A refusal in the result doesn't prove that nothing was deleted, so the disk is checked too.
    EXPECT_TRUE(base::fileExists(outside));
    EXPECT_TRUE(base::isFolder(downloads));

    auto removed = AttachmentType::RemoveAttachmentAtPath(inside);
    EXPECT_TRUE(removed.Succeff);
    EXPECT_EQ(removed.failure, "");
    EXPECT_FALSE(base::fileExists(inside));
    // Removing the same file twice fails the second time: a missing file is reported as a failure
    // with a text.
    auto missing = AttachmentType::RemoveAttachmentAtPath(inside);
    EXPECT_FALSE(missing.Succeff);
    EXPECT_FALSE(missing.failure.empty());
}

TEST_F(FileIndexTest, ARescanFindsDownloadsByDigestNewestFirst)
{
    // Without the flag nothing is scanned and the completion is not called.
    download("early.pdf", "same bytes", 100);
    bool called = false;
    KRAPPObject::updateFileModelArrayComplete([&] { called = true; });
    // Lets work that was queued by mistake run first; otherwise the checks below could pass merely
    // because they came too early.
    waitUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(index().fileModelArrM().empty());

    // Shares its bytes, and so its digest, with "early.pdf". Ages 10, 50 and 100 put "later.mp3"
    // first, "other.bin" second and "early.pdf" last.
    download("later.mp3", "same bytes", 10);
    download("other.bin", "other bytes", 50);
    // A subfolder gets no record, which is why three entries are expected below.
    std::filesystem::create_directory(AttachmentType::GetDownloadPath() + "/folder");
    markChanged();
    update();
    EXPECT_FALSE(base::UserDefaults::standard().boolForKey(KRAPPObject::kUpdateFlagKey));

    const auto& files = index().fileModelArrM();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]->Name, "later.mp3");
    EXPECT_EQ(files[2]->Name, "early.pdf");
    // Two files have this digest; the lookup returns the newer one.
    auto found = index().haveFileWithMD5(MyMD5::md5OfBytes("same bytes"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Name, "later.mp3");
    EXPECT_EQ(found->AttachmentPath, AttachmentType::GetDownloadPath() + "/later.mp3");
    EXPECT_EQ(found->type, "音乐");
    EXPECT_EQ(found->format, ".mp3");
    EXPECT_EQ(found->AttachmentIcon, "music-.png");
    EXPECT_EQ(found->AttSize, 10);
    EXPECT_EQ(found->downloadState, 0);
    ASSERT_TRUE(found->CreateTime.has_value());
    // The time depends on when the test runs, so its length of 16 characters is checked instead of
    // its value.
    EXPECT_EQ(found->CreateTime->size(), std::string("yyyy-MM-dd HH:mm").size());
    EXPECT_EQ(index().haveFileWithMD5(MyMD5::md5OfBytes("other bytes"))->type, "其它");
    EXPECT_EQ(index().haveFileWithMD5(MyMD5::md5OfBytes("absent")), nullptr);

    // Emptied by the settings page: nothing is found until the next rescan.
    index().removeAllFileModels();
    EXPECT_EQ(index().haveFileWithMD5(MyMD5::md5OfBytes("same bytes")), nullptr);
    // Clearing emptied the list but left the files on disk, so a rescan brings them back.
    markChanged();
    update();
    EXPECT_NE(index().haveFileWithMD5(MyMD5::md5OfBytes("same bytes")), nullptr);
}

TEST_F(FileIndexTest, ChangesMadeDuringARescanSurviveTheSwap)
{
    download("a.pdf", "a", 30);
    download("b.pdf", "b", 20);
    markChanged();
    update();
    ASSERT_EQ(index().fileModelArrM().size(), 2u);

    // The scan waits on the worker until the main thread has changed the list.
    std::promise<void> release;
    // A shared_future can be copied along with the hook's closure; a plain future would make the
    // closure move-only.
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> scanning;
    KRAPPObject::setScanHookForTesting([released, &scanning] {
        // A promise can be set once and throws the second time, so this hook serves a single scan.
        scanning.set_value();
        released.wait();
    });
    download("c.pdf", "c", 10);
    markChanged();
    bool done = false;
    KRAPPObject::updateFileModelArrayComplete([&] { done = true; });
    // Makes sure the scan has begun before the list changes. Blocking the main thread works
    // because the hook runs on the worker.
    scanning.get_future().wait();

    // Stands for a download in progress: it has a record but no file yet, so a scan of the folder
    // can't find it.
    auto started = std::make_shared<localAttachment>();
    started->Name = "d.zip";
    started->AttachmentPath = AttachmentType::GetDownloadPath() + "/d.zip";
    started->downloadState = 1;
    started->fileMD5 = "d-digest";
    index().addFileModel(started);
    index().removeFileModelAtPath(AttachmentType::GetDownloadPath() + "/a.pdf");
    base::removeItem(AttachmentType::GetDownloadPath() + "/a.pdf");
    release.set_value();
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // The hook refers to the local promise and can't run twice, so it goes before the next update.
    KRAPPObject::setScanHookForTesting(nullptr);

    std::vector<std::string> names;
    for (const auto& file : index().fileModelArrM())
        names.push_back(file->Name);
    // "d.zip" was added during the scan and stays in front, "a.pdf" stays removed, and "c.pdf"
    // (age 10) comes before "b.pdf" (age 20).
    EXPECT_EQ(names, (std::vector<std::string>{"d.zip", "c.pdf", "b.pdf"}));
    // Compares pointers: the record that was added is itself kept, not a copy of it.
    EXPECT_EQ(index().haveFileWithMD5("d-digest"), started);

    // The next rescan replaces the stand-in record by the file once it is there.
    download("d.zip", "d", 0);
    markChanged();
    update();
    auto record = index().haveFileWithMD5(MyMD5::md5OfBytes("d"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->downloadState, 0);
    EXPECT_EQ(index().haveFileWithMD5("d-digest"), nullptr);
}

TEST_F(FileIndexTest, ClearingDuringARescanIsNotUndoneByIt)
{
    download("a.pdf", "a", 30);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    KRAPPObject::setScanHookForTesting([released] { released.wait(); });
    markChanged();
    bool done = false;
    KRAPPObject::updateFileModelArrayComplete([&] { done = true; });
    // The update was requested first, and its scan can't get past the hook until the release
    // below, so the clearing falls before the scan's result is taken over.
    index().removeAllFileModels();
    release.set_value();
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // "a.pdf" is still on disk, but the clearing wins over the scan that was under way.
    EXPECT_TRUE(index().fileModelArrM().empty());
}

} // namespace
} // namespace velmora::test
