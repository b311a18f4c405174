#include "audio/public/RecordingView.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/feedback/CustomBouncedView.h"

#include "base/Files.h"
#include "core/app/AttachmentType.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "media/AudioRecorder.h"
#include "ui/ScrollView.h"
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
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        pager = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 600});
        pager->setContentSize({750, 0});
        window->addSubview(pager);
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
    record(125);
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
    EXPECT_EQ(receiver->clips[0], std::make_tuple(std::string("\n[yy:5000000001:125000]\n"), std::string("录音"), 125000L));
    EXPECT_TRUE(nextUsable());
    EXPECT_FALSE(step->hud()->isShowing());
    // The upload's copy is gone once it is up.
    EXPECT_TRUE(mp3sInDocuments().empty());

    settle();
    ASSERT_TRUE(ui.tap(step->TheNextStepBt()));
    ui.settle();
    EXPECT_EQ(pager->contentOffset().x, 375);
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

} // namespace
