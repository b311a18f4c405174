/*
 * Runs the screen that lists the indexed MP3 files of the download folder and hands a tapped one
 * to a delegate. A test first writes its files and adds their index records, then opens the screen
 * through the router, so the order is files, index, screen. Opening waits for the background
 * reading of the lengths and then turns the main loop, which brings the rows. The checks read the
 * screen's list, its table and the arguments kept by the delegate.
 */
#include "audio/music/LocalAudioFilesCell.h"
#include "audio/music/LocalAudioFilesController.h"
#include "audio/public/AudioScreens.h"
#include "audio/public/Mp3Encoding.h"
#include "web/routes/AudioRoutes.h"

#include "support/UIDriver.h"

#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace local_audio_files {

struct Picked {
    std::string path, name, format;
    long seconds = 0;
};

// Takes the place of the screen that asked for a file. Each callback is appended, so a test can
// check the number of picks as well as their values.
class Picker : public LocalAudioFilesControllerDelegate {
public:
    void PassFilePath(const std::string& path, const std::string& FileName, const std::string& format,
        long FileTime) override
    {
        picked.push_back({path, FileName, format, FileTime});
    }
    std::vector<Picked> picked;
};

class LocalAudioFilesTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The route must be known before open() asks the router for it.
        audio::registerScreens();
        folder = AttachmentType::GetDownloadPath();
        // Root of the navigation stack. After a pick, finding it on top again proves that the
        // picker closed.
        start = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(start);
        window = keyWindow(nav, ui);
        picker = std::make_shared<Picker>();
    }

    // A file of the download folder, as the index's rescan records it.
    void indexed(const std::string& name, const std::string& bytes)
    {
        // On a failed write the assertion leaves this helper here, before a record is added, so
        // the helper never indexes a file that is not there.
        ASSERT_TRUE(base::writeFileAtomically(folder + "/" + name, bytes));
        KRAPPObject::ScannedFile scanned;
        scanned.name = name;
        scanned.path = folder + "/" + name;
        scanned.size = bytes.size();
        // Made from the name and not from the bytes, so files with different names get different
        // values even if their content is equal.
        scanned.md5 = "md5-" + name;
        KRAPPObject::shareObject().addFileModel(KRAPPObject::recordForFile(scanned));
    }

    // An MP3 of `seconds` of 8000 Hz stereo silence, made by the voice-post encoder.
    std::string mp3Of(double seconds)
    {
        const std::string recording = home() + "/recording", mp3 = home() + "/made.mp3";
        // A stereo frame of 16-bit samples takes 4 bytes. For 2 seconds that is 16,000 frames, or
        // 64,000 zero bytes behind the header that the encoder skips.
        const auto frames = static_cast<size_t>(seconds * 8000);
        EXPECT_TRUE(
            base::writeFileAtomically(recording, std::string(kRecordingHeaderBytes + frames * 4, '\0')));
        EXPECT_TRUE(EncodeRecordingToMp3(recording, mp3, 8000));
        return base::readFile(mp3).value_or("");
    }

    std::shared_ptr<LocalAudioFilesController> open(bool withDelegate = true)
    {
        audio::LocalAudioFilesParams params;
        // Without this the params keep no delegate, which is the case where a tap must leave the
        // screen open.
        if (withDelegate)
            params.delegate = picker;
        auto opened = ScreenRouter::shared().open(audio::kLocalAudioFilesRoute, params, start);
        auto screen = std::dynamic_pointer_cast<LocalAudioFilesController>(opened.screen);
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        // The lengths are read off the main loop; the list arrives on it.
        screen->view();
        // Waits for the lengths without delivering the list: the check for an empty list that
        // follows would fail for a folder with MP3 files if this wait turned the main loop.
        EXPECT_TRUE(holdUntil([] { return base::BackgroundQueue::shared().isIdle(); }));
        EXPECT_TRUE(screen->DataArray().empty());
        // The loop turns only here, so callers get a screen whose rows are already in place.
        advance(0.5);
        ui.settle();
        return screen;
    }

    std::string folder;
    // The screen the picker is pushed over.
    std::shared_ptr<ui::ViewController> start;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Picker> picker;
};

TEST_F(LocalAudioFilesTest, SizesAreToldInKilobytesUpToAMegabyteAndInGigabytesAbove999Megabytes)
{
    // The edges are strict. Exactly 1048576 bytes is still told as 1024.00KB, and one byte more
    // becomes 1.00MB. 999 megabytes stay in megabytes, while 1000 / 1024 = 0.977 is told as
    // 0.98GB.
    const struct {
        float bytes;
        const char* text;
    } cases[] = {
        {0, "0.00KB"},
        {1536, "1.50KB"},
        {1048576, "1024.00KB"},
        {1048577, "1.00MB"},
        {999.0f * 1048576, "999.00MB"},
        {1000.0f * 1048576, "0.98GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalAudioFilesCell::sizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(LocalAudioFilesTest, ListsTheIndexedMp3FilesWithTheirLengthsAndSizes)
{
    indexed("song.mp3", mp3Of(200.7));
    indexed("report.pdf", "%PDF-1.4");
    // Has the right ending but no audio, so it is listed with a length of 0. Its 3000 / 1024 =
    // 2.93 kilobytes are what the cell must show.
    indexed("broken.mp3", std::string(3000, 'x'));
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "本地音乐");
    ASSERT_EQ(screen->DataArray().size(), 2u) << "the PDF is not listed";
    // The index lists its newest records first.
    const auto& broken = screen->DataArray()[0];
    // Song was indexed first and broken last, so song comes second.
    const auto& song = screen->DataArray()[1];
    EXPECT_EQ(song->MusicName, "song.mp3");
    EXPECT_EQ(song->mp3Path, folder + "/song.mp3");
    EXPECT_NEAR(song->TotalTime, 200.7, 0.01);
    EXPECT_EQ(broken->MusicName, "broken.mp3");
    EXPECT_EQ(broken->TotalTime, 0) << "no MP3 audio in it";
    EXPECT_EQ(broken->MusicSize, 3000);

    auto cell
        = std::dynamic_pointer_cast<LocalAudioFilesCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->MusicNameLab()->text(), "broken.mp3");
    EXPECT_EQ(cell->SingerLab()->text(), "2.93KB");
    EXPECT_EQ(screen->tableView()->rectForRow({0, 1}).height(), 60);
}

// A folder without MP3 files says the list is empty, where the rows would be; one with a file does not.
TEST_F(LocalAudioFilesTest, AFolderWithoutMp3FilesSaysItIsEmptyWithoutLines)
{
    QLLocalizable::initUserLanguageToChinese();
    // Matched as literal text, which is why the language has to be Chinese.
    const std::string empty = "空空如也～";
    indexed("report.pdf", "%PDF-1.4");
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->DataArray().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(screen->tableView()->tableFooterView()) << "an empty footer draws no separator lines";
    EXPECT_TRUE(ui.findText(empty));
    // Takes the first picker off the stack, so that its notice cannot be found when the second one
    // is searched.
    nav->popToRootViewController(false);
    ui.settle();

    indexed("song.mp3", mp3Of(2));
    ASSERT_TRUE(open());
    EXPECT_TRUE(ui.findText("song.mp3"));
    EXPECT_FALSE(ui.findText(empty));
}

TEST_F(LocalAudioFilesTest, APickHandsTheFileToTheDelegateAndClosesThePicker)
{
    indexed("song.mp3", mp3Of(200.7));
    auto screen = open();
    ASSERT_TRUE(screen);
    // Without this check, a picker that was never pushed would pass the later test for being
    // closed.
    ASSERT_EQ(nav->topViewController(), screen);
    ASSERT_TRUE(ui.tap("song.mp3"));
    advance(1);
    ui.settle();
    ASSERT_EQ(picker->picked.size(), 1u);
    EXPECT_EQ(picker->picked[0].path, folder + "/song.mp3");
    EXPECT_EQ(picker->picked[0].name, "song.mp3");
    EXPECT_EQ(picker->picked[0].format, ".mp3");
    // The length is about 200.7 seconds; rounding would give 201.
    EXPECT_EQ(picker->picked[0].seconds, 200) << "whole seconds, cut off";
    EXPECT_EQ(nav->topViewController(), start);
    // The local pointer keeps the screen alive after it left the stack, so the entry it remembers
    // can still be compared.
    EXPECT_EQ(screen->model(), screen->DataArray()[0]);

    // Without a delegate the screen stays.
    auto alone = open(false);
    ASSERT_TRUE(alone);
    ASSERT_TRUE(ui.tap("song.mp3"));
    advance(1);
    ui.settle();
    EXPECT_EQ(nav->topViewController(), alone);
    // Still the one pick from the first screen, so the second tap reached nobody.
    EXPECT_EQ(picker->picked.size(), 1u);
}

} // namespace local_audio_files
