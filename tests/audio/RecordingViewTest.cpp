#include "audio/public/RecordingView.h"
#include "audio/public/AudioScreens.h"
#include "audio/public/Mp3Encoding.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/feedback/CustomBouncedView.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <regex>
#include <string>
#include <tuple>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kUpAudio = "comm/up_audio";

// The publishing step as the recording step sees it.
class Receiver : public ui::View, public VoicePostReceiver {
public:
    using ui::View::View;
    void audioIdPublisherTime(const std::string& audioId, const std::string& publisher, long time) override
    {
        clips.emplace_back(audioId, publisher, time);
    }
    std::vector<std::tuple<std::string, std::string, long>> clips;
};

standin::Reply html(const std::string& body)
{
    return standin::Reply::text(body, "text/html");
}

class RecordingViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        audio::registerScreens();
        // The composer's screen, on a navigation stack that takes the picker.
        host = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(host);
        window = keyWindow(nav, ui);
        pager = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 600});
        pager->setContentSize({750, 0});
        host->view()->addSubview(pager);
        step = RecordingView::viewFromXib({0, 0, 375, 600});
        receiver = std::make_shared<Receiver>(ui::Rect{375, 0, 375, 600});
        pager->addSubview(step);
        pager->addSubview(receiver);
        ui.settle();
    }

    // Records for `seconds` and stops; the upload is then on its way.
    void record(double seconds)
    {
        ASSERT_TRUE(ui.tap(step->RecordingBt()));
        EXPECT_EQ(step->btnType(), RecordingView::Recording);
        advance(seconds);
        ASSERT_TRUE(ui.tap(step->RecordingBt()));
        advance(0.1);
        EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    }

    // Lets the HUDs and toasts over the step go.
    void settle()
    {
        advance(2.5);
        ui.settle();
    }

    std::vector<standin::Request> uploads() { return server().requests(kUpAudio); }

    static bool awake() { return ui::Application::shared().idleTimerDisabled; }

    // An MP3 of `seconds` of 8000 Hz stereo silence in the download folder, as the file index lists it.
    std::string downloadedMp3(const std::string& name, double seconds)
    {
        const std::string recording = home() + "/pcm", path = AttachmentType::GetDownloadPath() + "/" + name;
        const auto frames = static_cast<size_t>(seconds * 8000);
        EXPECT_TRUE(
            base::writeFileAtomically(recording, std::string(kRecordingHeaderBytes + frames * 4, '\0')));
        EXPECT_TRUE(EncodeRecordingToMp3(recording, path, 8000));
        KRAPPObject::ScannedFile scanned;
        scanned.name = name;
        scanned.path = path;
        scanned.size = base::readFile(path).value_or("").size();
        scanned.md5 = "md5-" + name;
        KRAPPObject::shareObject().addFileModel(KRAPPObject::recordForFile(scanned));
        return path;
    }

    bool pickerOnShow() const
    {
        return ScreenRouter::isScreen(nav->topViewController(), audio::kLocalAudioFilesRoute.name());
    }

    // Opens the picker with the local-music button and picks `name` once the list is in.
    void pick(const std::string& name)
    {
        ASSERT_TRUE(ui.tap(step->LocalMusicBt()));
        ui.settle();
        ASSERT_TRUE(pickerOnShow());
        ASSERT_TRUE(pumpUntil([&] {
            base::BackgroundQueue::shared().waitUntilIdle();
            ui.settle();
            return ui.findText(name) != nullptr;
        }));
        ASSERT_TRUE(ui.tap(name));
        advance(1);
        ui.settle();
        EXPECT_EQ(nav->topViewController(), host);
    }

    bool nextUsable() const
    {
        return step->TheNextStepBt()->isUserInteractionEnabled()
            && step->TheNextStepBt()->backgroundColor() == ui::Color::rgb(61, 191, 36);
    }

    std::vector<std::string> mp3sInDocuments() const
    {
        std::vector<std::string> names;
        for (const auto& info : base::contentsOfFolder(base::documentsFolder()))
            if (info.name.find("_FM_") != std::string::npos)
                names.push_back(info.name);
        return names;
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ScrollView> pager;
    std::shared_ptr<RecordingView> step;
    std::shared_ptr<Receiver> receiver;
};

// A recording of 2 min 5 s goes up as an MP3 named for its length and reaches the publishing step.
TEST_F(RecordingViewTest, ARecordingIsEncodedUploadedAndHandedOver)
{
    EXPECT_FALSE(nextUsable());
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":5000000001,"xlen":125000})"));
    EXPECT_FALSE(awake());
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(1);
    EXPECT_TRUE(awake()) << "the screen stays on while recording";
    advance(124);
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(0.1);
    EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    EXPECT_EQ(step->TimeLengthLab()->text(), "02:05");
    EXPECT_EQ(step->TotalTime(), 125);
    ASSERT_TRUE(step->hud() && step->hud()->isShowing());
    EXPECT_EQ(step->hud()->labelText(), "正在处理音频...");
    ASSERT_TRUE(pumpUntil([&] { return !receiver->clips.empty(); }));

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].files.size(), 1u);
    const standin::Part& part = sent[0].files[0];
    EXPECT_TRUE(std::regex_match(part.filename, std::regex(R"(\d+_FM_\d+\.125000\.mp3)"))) << part.filename;
    ASSERT_GT(part.content.size(), 2u);
    // An MPEG audio frame starts the file.
    EXPECT_EQ(static_cast<unsigned char>(part.content[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(part.content[1]) & 0xE0, 0xE0);
    EXPECT_EQ(part.content, base::readFile(RecordingView::mp3Path()));

    ASSERT_EQ(receiver->clips.size(), 1u);
    EXPECT_EQ(receiver->clips[0],
        std::make_tuple(std::string("\n[yy:5000000001:125000]\n"), std::string("录音"), 125000L));
    EXPECT_TRUE(nextUsable());
    EXPECT_FALSE(step->hud()->isShowing());
    EXPECT_FALSE(awake());
    // The upload's copy is gone once it is up.
    EXPECT_TRUE(mp3sInDocuments().empty());

    settle();
    ASSERT_TRUE(ui.tap(step->TheNextStepBt()));
    ui.settle();
    EXPECT_EQ(pager->contentOffset().x, 375);
}

// The title a recording brings to the publishing step is the member's word for it, in every language.
TEST_F(RecordingViewTest, ARecordingsTitleIsInTheMembersLanguage)
{
    QLLocalizable::setUserlanguage("en");
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":5000000002,"xlen":3000})"));
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(3);
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(0.1);
    ASSERT_TRUE(pumpUntil([&] { return !receiver->clips.empty(); }));
    EXPECT_EQ(std::get<1>(receiver->clips[0]), "Recording");
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A failed upload asks; giving up keeps the recording in the download folder, trying again uploads a
// fresh copy.
TEST_F(RecordingViewTest, AFailedUploadIsBackedUpOrUploadedAgain)
{
    server().enqueue(kUpAudio, html(R"({"ret":0,"msg":"busy"})"));
    record(3.4);
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("录音上传失败") != nullptr; }));
    EXPECT_FALSE(step->hud()->isShowing());
    ASSERT_TRUE(ui.tap("取消上传"));
    ui.settle();
    const std::string backup = AttachmentType::GetDownloadPath() + "/3000录音.mp3";
    EXPECT_EQ(RecordingView::backupPath(3000, "录音"), backup);
    EXPECT_TRUE(base::fileExists(backup));
    EXPECT_FALSE(base::fileExists(RecordingView::mp3Path()));
    EXPECT_TRUE(ui.findText("录音已备份到文件夹"));
    EXPECT_FALSE(nextUsable());
    EXPECT_TRUE(mp3sInDocuments().empty());
    EXPECT_TRUE(receiver->clips.empty());
    settle();

    // Again, and this time upload once more.
    server().clearRequests();
    server().enqueue(kUpAudio, standin::Reply::dropped());
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":77,"xlen":2000})"));
    ASSERT_TRUE(ui.tap(step->ReTheRecordingBt()));
    record(2.2);
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("重新上传") != nullptr; }));
    advance(1);
    ASSERT_TRUE(ui.tap("重新上传"));
    ASSERT_TRUE(pumpUntil([&] { return !receiver->clips.empty(); }));
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].files[0].filename, sent[1].files[0].filename);
    EXPECT_TRUE(sent[1].files[0].filename.ends_with(".2000.mp3"));
    EXPECT_EQ(sent[0].files[0].content, sent[1].files[0].content);
    EXPECT_EQ(std::get<2>(receiver->clips[0]), 2000);
    EXPECT_TRUE(nextUsable());
    EXPECT_TRUE(mp3sInDocuments().empty());
}

// Re-record greys the next step and starts over; a take dropped before it was stopped never goes up.
TEST_F(RecordingViewTest, ReRecordStartsOver)
{
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":9,"xlen":2000})"));
    record(2);
    ASSERT_TRUE(pumpUntil([&] { return nextUsable(); }));
    settle();

    ASSERT_TRUE(ui.tap(step->ReTheRecordingBt()));
    EXPECT_FALSE(nextUsable());
    EXPECT_EQ(step->TimeLengthLab()->text(), "00:00");
    EXPECT_EQ(step->btnType(), RecordingView::Idle);
    // The next-step button takes no taps now.
    ui.tap(step->TheNextStepBt());
    ui.settle();
    EXPECT_EQ(pager->contentOffset().x, 0);

    // Stop, and re-record within the short wait before the stop (the HUD covers the buttons by then;
    // the take is dropped all the same).
    server().clearRequests();
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(3);
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(0.05);
    step->ToTheTapeRecording();
    advance(0.1);
    waitUntilIdle();
    EXPECT_EQ(step->btnType(), RecordingView::Idle);
    EXPECT_FALSE(step->recorder()->isRecording());
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(receiver->clips.size(), 1u);
}

TEST_F(RecordingViewTest, UploadNamesCarryTheMemberTimeAndLength)
{
    EXPECT_EQ(RecordingView::uploadName("42", 788918400.25, 125, ".mp3"), "42_FM_788918400250.125000.mp3");
    EXPECT_EQ(RecordingView::uploadName("42", 1, 200, ".mp3"), "42_FM_1000.200000.mp3");
}

// Each recording is played by a player of its own: after a re-record the new one plays, twice in a
// row, and the view stays in the playing state at the end.
TEST_F(RecordingViewTest, PlayingPlaysTheLatestRecordingTwice)
{
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":1,"xlen":2000})"));
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":2,"xlen":5000})"));
    record(2);
    ASSERT_TRUE(pumpUntil([&] { return receiver->clips.size() == 1; }));
    settle();
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    EXPECT_EQ(step->btnType(), RecordingView::Playing);
    const auto first = step->audioPlayer();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->duration(), 2.1, 0.02) << "stopped 0.1 s after the tap";
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    EXPECT_FALSE(first->isPlaying());

    ASSERT_TRUE(ui.tap(step->ReTheRecordingBt()));
    record(5);
    ASSERT_TRUE(pumpUntil([&] { return receiver->clips.size() == 2; }));
    settle();
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    const auto second = step->audioPlayer();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_NEAR(second->duration(), 5.1, 0.02) << "the new recording plays";
    EXPECT_FALSE(first->isPlaying());

    advance(6.5);
    EXPECT_TRUE(second->isPlaying()) << "the second time through";
    EXPECT_EQ(step->TimeLengthLab()->text(), "00:01");
    advance(4);
    EXPECT_FALSE(second->isPlaying());
    EXPECT_EQ(step->TimeLengthLab()->text(), "00:00");
    EXPECT_EQ(step->btnType(), RecordingView::Playing);
    // Tapped again, it pauses, then plays from the start.
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    EXPECT_TRUE(second->isPlaying());

    // Going on to the publishing step pauses it.
    ASSERT_TRUE(ui.tap(step->TheNextStepBt()));
    ui.settle();
    EXPECT_FALSE(second->isPlaying());
    EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    EXPECT_EQ(pager->contentOffset().x, 375);
}

// At 30 minutes the recording ends as a stop tap ends it, and goes up at its full length.
TEST_F(RecordingViewTest, TheLongestRecordingStopsByItselfAndGoesUp)
{
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":30,"xlen":1800000})"));
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    advance(1799.5);
    EXPECT_EQ(step->TimeLengthLab()->text(), "29:59");
    EXPECT_EQ(step->btnType(), RecordingView::Recording);
    advance(0.6);
    EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    EXPECT_FALSE(step->recorder()->isRecording());
    EXPECT_EQ(step->TimeLengthLab()->text(), "30:00");
    EXPECT_EQ(step->TotalTime(), 1800);
    ASSERT_TRUE(step->hud() && step->hud()->isShowing());

    ASSERT_TRUE(pumpUntil([&] { return !receiver->clips.empty(); }));
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].files[0].filename.ends_with(".1800000.mp3")) << sent[0].files[0].filename;
    EXPECT_EQ(std::get<2>(receiver->clips[0]), 1800000);
    EXPECT_TRUE(nextUsable());
    EXPECT_FALSE(awake());
}

// An MP3 that could not be made is not uploaded: the member hears of it and keeps the recording.
TEST_F(RecordingViewTest, AFailedEncodingUploadsNothing)
{
    // Nothing can be written where the MP3 goes.
    ASSERT_TRUE(base::createFolder(RecordingView::mp3Path()));
    record(2);
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("录音上传失败") != nullptr; }));
    waitUntilIdle();
    EXPECT_FALSE(step->hud()->isShowing());
    EXPECT_EQ(step->btnType(), RecordingView::Recorded);
    EXPECT_TRUE(uploads().empty());
    EXPECT_FALSE(ui.findText("重新上传")) << "no upload to try again";
    EXPECT_TRUE(receiver->clips.empty());
    EXPECT_FALSE(nextUsable());
    EXPECT_FALSE(awake());
}

// A picked file goes up under a name carrying its whole seconds and reaches the publishing step under
// its own name.
TEST_F(RecordingViewTest, APickedFileIsUploadedWithItsLength)
{
    const std::string song = downloadedMp3("山谷.mp3", 200.7);
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":88,"xlen":200000})"));
    pick("山谷.mp3");
    ASSERT_TRUE(pumpUntil([&] { return !receiver->clips.empty(); }));
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::regex_match(sent[0].files[0].filename, std::regex(R"(\d+_FM_\d+\.200000\.mp3)")))
        << sent[0].files[0].filename;
    EXPECT_EQ(sent[0].files[0].content, base::readFile(song));
    EXPECT_EQ(receiver->clips[0],
        std::make_tuple(std::string("\n[yy:88:200000]\n"), std::string("山谷.mp3"), 200000L));
    EXPECT_TRUE(nextUsable());
    EXPECT_TRUE(mp3sInDocuments().empty());
    EXPECT_TRUE(base::fileExists(song));
}

// Giving up a failed upload of a picked file drops only the upload's copy: the file stays, and no
// recording is backed up.
TEST_F(RecordingViewTest, CancellingAPickedFilesUploadRemovesOnlyTheCopy)
{
    const std::string song = downloadedMp3("山谷.mp3", 3);
    const auto bytes = base::readFile(song);
    // What an earlier recording's encoding left.
    ASSERT_TRUE(base::writeFileAtomically(RecordingView::mp3Path(), "earlier"));
    server().enqueue(kUpAudio, html(R"({"ret":0,"msg":"busy"})"));
    pick("山谷.mp3");
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("取消上传") != nullptr; }));
    EXPECT_EQ(mp3sInDocuments().size(), 1u);
    ASSERT_TRUE(ui.tap("取消上传"));
    ui.settle();
    EXPECT_TRUE(mp3sInDocuments().empty());
    EXPECT_EQ(base::readFile(song), bytes);
    EXPECT_EQ(base::readFile(RecordingView::mp3Path()), "earlier");
    std::vector<std::string> downloads;
    for (const auto& info : base::contentsOfFolder(AttachmentType::GetDownloadPath()))
        downloads.push_back(info.name);
    EXPECT_EQ(downloads, std::vector<std::string>{"山谷.mp3"});
    EXPECT_FALSE(ui.findText("录音已备份到文件夹"));
    EXPECT_FALSE(nextUsable());
    EXPECT_TRUE(receiver->clips.empty());
}

// Local music after an upload asks before giving the recording up; then recording over the picked
// file asks again. "取消" leaves everything as it was in both.
TEST_F(RecordingViewTest, SwitchingBetweenARecordingAndALocalFileAsksFirst)
{
    server().enqueue(kUpAudio, html(R"({"ret":1,"audio_id":3,"xlen":2000})"));
    record(2);
    ASSERT_TRUE(pumpUntil([&] { return nextUsable(); }));
    settle();

    const std::string giveUp = "提示:只能上传一个音频文件，是否放弃本地录音？";
    ASSERT_TRUE(ui.tap(step->LocalMusicBt()));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{giveUp});
    ASSERT_TRUE(ui.tap("取消"));
    ui.settle();
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_TRUE(nextUsable());
    EXPECT_FALSE(pickerOnShow());
    EXPECT_FALSE(step->hashLocalFile());

    ASSERT_TRUE(ui.tap(step->LocalMusicBt()));
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();
    EXPECT_FALSE(nextUsable());
    EXPECT_EQ(step->TimeLengthLab()->text(), "00:00");
    EXPECT_EQ(step->btnType(), RecordingView::Idle);
    EXPECT_TRUE(step->hashLocalFile());
    EXPECT_TRUE(pickerOnShow());
    nav->popViewController(false);
    ui.settle();

    const std::string recordAgain = "提示:已经选取了一个本地音频文件，是否重新录音？";
    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{recordAgain});
    ASSERT_TRUE(ui.tap("取消"));
    ui.settle();
    EXPECT_EQ(step->btnType(), RecordingView::Idle);
    EXPECT_FALSE(step->recorder()->isRecording());
    EXPECT_FALSE(awake());

    ASSERT_TRUE(ui.tap(step->RecordingBt()));
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();
    EXPECT_EQ(step->btnType(), RecordingView::Recording);
    EXPECT_TRUE(step->recorder()->isRecording());
    EXPECT_TRUE(awake());
    EXPECT_FALSE(step->hashLocalFile());
    advance(1.5);
    EXPECT_EQ(step->TimeLengthLab()->text(), "00:01");

    // While recording, local music asks too; giving the recording up stops it and sends nothing.
    server().clearRequests();
    ASSERT_TRUE(ui.tap(step->LocalMusicBt()));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{giveUp});
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();
    EXPECT_FALSE(step->recorder()->isRecording());
    EXPECT_EQ(step->btnType(), RecordingView::Idle);
    EXPECT_FALSE(awake());
    EXPECT_TRUE(pickerOnShow());
    waitUntilIdle();
    EXPECT_TRUE(uploads().empty());
}

} // namespace
