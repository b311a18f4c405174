#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "composer/tools/NewPostBoxView.h"

#include "composer/public/KRVFaceScrollView.h"
#include "composer/tools/DrawPictureView.h"

#include "audio/public/AudioRecordView.h"
#include "base/Files.h"
#include "base/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::test;
using standin::Reply;

namespace {

// An owner that answers the calls it is told to and writes down the ones it gets.
class ToolBarOwner : public ui::ViewController, public NewPostBoxViewDelegate {
public:
    // One flag stands behind all six responds-to questions, so a test turns the owner from
    // answering everything to answering nothing in a single step.
    bool answers = true;
    // Names are kept in order of arrival and compared as a whole vector, so a call made twice
    // fails a test just as a missing one does.
    std::vector<std::string> calls;
    // Kept for comparing identity; the bar's own shared pointers keep the buttons alive.
    std::vector<ui::Button*> buttons;
    std::vector<gfx::Image> drawings;

    bool respondsToNewPostBoxViewDrawImage() const override { return answers; }
    void NewPostBoxViewDrawImage(NewPostBoxView&, const gfx::Image& drawImage) override
    {
        calls.push_back("drawImage");
        drawings.push_back(drawImage);
    }
    bool respondsToJumpIntoThePhoto() const override { return answers; }
    void JumpIntoThePhoto() override { calls.push_back("JumpIntoThePhoto"); }
    bool respondsToPhotoGraphic() const override { return answers; }
    void PhotoGraphic() override { calls.push_back("PhotoGraphic"); }
    bool respondsToPositioning() const override { return answers; }
    void Positioning(ui::Button& button) override
    {
        calls.push_back("Positioning");
        buttons.push_back(&button);
    }
    bool respondsToAnonymousPosting() const override { return answers; }
    void AnonymousPosting(ui::Button& button) override
    {
        calls.push_back("AnonymousPosting");
        buttons.push_back(&button);
    }
    bool respondsToAttachmentUpload() const override { return answers; }
    void AttachmentUpload() override { calls.push_back("AttachmentUpload"); }
};

// The JSON goes out labelled as text/html, so the tests that expect success also show that the bar
// does not depend on a JSON content type.
Reply upAudioReply(const std::string& body)
{
    return Reply::text(body, "text/html");
}

class NewPostBoxViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        openComposer();
    }

    // The bar as a composer sets it up: below the screen's foot, the owner's text view as content.
    void openComposer()
    {
        owner = std::make_shared<ToolBarOwner>();
        navigation = std::make_shared<ui::NavigationController>(owner);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The view's size is read just below, so the window is shown and settled first.
        ui.settle();
        auto view = owner->view();
        const ui::Size size = view->bounds().size;
        text = std::make_shared<ui::TextView>(ui::Rect{0, 0, size.width, 200});
        view->addSubview(text);
        // The bar's top edge equals the view's height, 667 on the default screen, so it starts
        // just out of sight and comes up with the keyboard.
        bar = NewPostBoxView::make({0, size.height, size.width, NewPostBoxView::kHeight});
        // One object plays both roles. A later test resets dataDelegate alone and the tool calls
        // stop, so it is that pointer the calls go through.
        bar->delegate = owner;
        bar->dataDelegate = owner;
        // The panels are swapped in as this text view's input view, so the bar must be given it
        // before a switch is tapped.
        bar->contentTV = text;
        view->addSubview(bar);
        ui.settle();
    }

    // Moves the clock on by a second before settling, so that a position read afterwards is the
    // final one. Tests that check what happens at once leave this call out.
    void settle()
    {
        advance(1);
        ui.settle();
    }

    // In screen coordinates, so it can be compared with the screen height less the panel and the
    // bar's own 40 points.
    double barTopOnScreen() const { return ui.frameOf(*bar).y(); }

    // The order is faces, voice, drawing, and the expected vectors follow it: {false, true, false}
    // means that the recorder alone is selected.
    std::vector<ui::Button*> switches() const
    {
        return {bar->faceBtn.get(), bar->voiceBtn.get(), bar->drawBtn.get()};
    }
    std::vector<bool> selectedSwitches() const
    {
        std::vector<bool> selected;
        for (ui::Button* button : switches())
            selected.push_back(button->isSelected());
        return selected;
    }

    // Writes a file under the test's home and returns its path. The default content is the
    // six-byte AMR header and 96 further bytes, 102 in all. A failed write is reported but the
    // path still comes back, and a name used twice means the same file.
    std::string clip(
        const std::string& name, const std::string& bytes = std::string("#!AMR\n") + std::string(96, '\x3c'))
    {
        const std::string path = home() + "/" + name;
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        return path;
    }

    // Hands a recorded clip to the bar as the recorder panel does.
    void recorded(const std::string& path)
    {
        // The recorder panel does not exist until the voice button has been clicked; after that
        // the panel made first is used again.
        if (!bar->audioView())
            bar->clickedVoiceBtn();
        // The length handed over is 1500 for each clip, whatever the service later says about it.
        bar->audioRecordViewCreatedAudio(*bar->audioView(), path, 1500);
    }

    std::shared_ptr<ToolBarOwner> owner;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextView> text;
    std::shared_ptr<NewPostBoxView> bar;
    UIDriver ui;
};

TEST_F(NewPostBoxViewTest, EightButtonsShareTheScreenWidthWithNineEqualGaps)
{
    // Eight buttons of 40 points take 320, and the rest is split into nine gaps: at 375 that is 55
    // / 9, about 6.11, at 414 it is 94 / 9, about 10.44, and at 320 nothing is left.
    struct Case {
        double width;
        double gap;
    } cases[] = {{320, 0}, {375, 55.0 / 9}, {414, 94.0 / 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The screen is resized before the bar is made, and the bar's frame gets the same width,
        // so the two agree whichever one the layout reads.
        ui::Screen::main().setSize({c.width, 667});
        auto made = NewPostBoxView::make({0, 667, c.width, 40});
        const std::vector<ui::Button*> order = {made->faceBtn.get(), made->voiceBtn.get(),
            made->Photoalbum.get(), made->camera.get(), made->drawBtn.get(), made->addressBt.get(),
            made->anonymousBt.get(), made->AttachmentBt.get()};
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            const ui::Rect frame = order[i]->frame();
            // At 375 the second button starts at 6.11 + 46.11 = 52.22. The tolerance is there
            // because a gap in ninths is not exact in binary.
            EXPECT_NEAR(frame.x(), c.gap + i * (40 + c.gap), 1e-9);
            // The eighth button is 32 high and sits 4 down, which leaves 4 below it and centres it
            // in the 40-point bar.
            const bool attachment = i == 7;
            EXPECT_EQ(frame.y(), attachment ? 4 : 0);
            EXPECT_NEAR(frame.width(), 40, 1e-9);
            EXPECT_EQ(frame.height(), attachment ? 32 : 40);
        }
        // Checks the ninth gap, on the right: at 375 the last button ends at 368.89, and 6.11 more
        // reaches the edge.
        EXPECT_NEAR(order[7]->frame().maxX() + c.gap, c.width, 1e-9);
    }

    // The voice dot: small, red, round, inside the voice button, hidden until a clip exists.
    EXPECT_EQ(bar->audioNumLabel->superview(), bar->voiceBtn);
    // The dot's right edge is at 36 of the button's 40 points, level with the button's top.
    EXPECT_EQ(bar->audioNumLabel->frame(), (ui::Rect{26, 0, 10, 10}));
    EXPECT_TRUE(bar->audioNumLabel->isHidden());
    EXPECT_EQ(bar->audioNumLabel->text(), "");

    for (ui::Button* button :
        {bar->drawBtn.get(), bar->addressBt.get(), bar->anonymousBt.get(), bar->AttachmentBt.get()})
        EXPECT_FALSE(button->currentImage().isNull());

    // Selected location and anonymity show their own picture in another colour.
    for (ui::Button* button : {bar->addressBt.get(), bar->anonymousBt.get()}) {
        const gfx::Image normal = button->imageForState(ui::StateNormal);
        const gfx::Image selected = button->imageForState(ui::StateSelected);
        ASSERT_FALSE(selected.isNull());
        EXPECT_EQ(selected.size(), normal.size());
        // Same size but different bytes: the selected picture keeps the shape's dimensions and
        // must not simply be the normal picture again.
        EXPECT_FALSE(selected.pngData() == normal.pngData());
    }
}

TEST_F(NewPostBoxViewTest, TheSwitchesSwapTheContentsInputViewOneAtATime)
{
    text->becomeFirstResponder();
    settle();
    // Taps need the bar on screen, so the keyboard is brought up first and the bar's place above
    // it checked.
    EXPECT_EQ(barTopOnScreen(), 667 - ui::Keyboard::kHeight - 40) << "rides on the keys";

    // Faces on, then off again: back to the keys, still typing.
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    // The cast tells which panel is in place; it gives null for any other kind of view.
    auto faces = std::dynamic_pointer_cast<KRVFaceScrollView>(text->inputView);
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->frame().size, (ui::Size{375, KRVFaceScrollView::kHeight}));
    // The cast yields the bar's delegate part, which is the address the panel's weak pointer
    // holds.
    EXPECT_EQ(faces->delegate.lock().get(), static_cast<KRVFaceScrollViewDelegate*>(bar.get()));
    settle();
    EXPECT_EQ(barTopOnScreen(), 667 - KRVFaceScrollView::kHeight - 40);
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    // A null input view stands for the ordinary keys. The text view must stay first responder, or
    // the keyboard would go away instead of changing back.
    EXPECT_EQ(text->inputView, nullptr);
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(selectedSwitches(), (std::vector<bool>{false, false, false}));
    settle();
    EXPECT_EQ(barTopOnScreen(), 667 - ui::Keyboard::kHeight - 40);

    // Faces, then the recorder: only the recorder's button stays selected.
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    ASSERT_TRUE(ui.tap(bar->voiceBtn));
    // Going straight from one panel to another has to clear the first switch as well as set the
    // second.
    EXPECT_EQ(selectedSwitches(), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(bar->audioView());
    EXPECT_EQ(text->inputView, bar->audioView());
    EXPECT_EQ(bar->audioView()->frame().size, (ui::Size{375, AudioRecordView::kHeight}));

    // The drawing panel, then the recorder and the pad again: both panels are the ones made first,
    // while the faces come new every time.
    ASSERT_TRUE(ui.tap(bar->drawBtn));
    EXPECT_EQ(selectedSwitches(), (std::vector<bool>{false, false, true}));
    auto pad = std::dynamic_pointer_cast<DrawPictureView>(text->inputView);
    ASSERT_TRUE(pad);
    // The pad in the text view and the one the bar hands out must be the same object, because
    // later taps reach the pad through the bar.
    EXPECT_EQ(pad, bar->drawView());
    EXPECT_EQ(pad->frame().size, (ui::Size{375, DrawPictureView::kHeight}));
    settle();
    EXPECT_EQ(barTopOnScreen(), 667 - DrawPictureView::kHeight - 40);
    EXPECT_EQ(ui.frameOf(*pad).y(), 667 - DrawPictureView::kHeight) << "the pad is on screen";

    // Held so that the next tap on the voice button can be shown to bring back the same object.
    const auto recorder = bar->audioView();
    ASSERT_TRUE(ui.tap(bar->voiceBtn));
    EXPECT_EQ(text->inputView, recorder);
    ASSERT_TRUE(ui.tap(bar->drawBtn));
    EXPECT_EQ(text->inputView, pad);
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    // The first face panel is still held by the test, so a new one cannot turn up at its old
    // address and this comparison means what it says.
    EXPECT_NE(text->inputView, faces);
    EXPECT_TRUE(std::dynamic_pointer_cast<KRVFaceScrollView>(text->inputView));
    EXPECT_EQ(selectedSwitches(), (std::vector<bool>{true, false, false}));

    // A switch tapped while nothing is being typed opens its panel and starts typing.
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    // The tap above switched the faces off, so no panel is left over when typing stops.
    text->resignFirstResponder();
    settle();
    // The bar is parked below the screen by now, so its handler is called directly in place of a
    // tap.
    bar->clickedDrawBtn();
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(ui::Keyboard::shared().inputView(), pad);
}

TEST_F(NewPostBoxViewTest, AFaceGoesInFrontOfTheSelectionAndIsAnnounced)
{
    std::vector<base::Json> announced;
    // The handler writes into the local vector by reference. The token is declared after the
    // vector and is therefore destroyed before it.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        NewPostBoxView::kFaceSelectedNotification, [&](const base::Notification& note) {
            EXPECT_FALSE(note.object.has_value());
            announced.push_back(note.userInfo);
        });
    auto faces = KRVFaceScrollView::make({0, 0, 375, KRVFaceScrollView::kHeight});
    struct Case {
        const char* name;
        const char* text;
        // Position and length in UTF-16 units. In the first case the face goes in at 1 and is four
        // units long, so the caret lands at 5; the two selected characters stay in the text and
        // are no longer selected. The emoji takes two units, so a caret at 2 stands right behind
        // it and moves to 6.
        base::Utf16Range selection;
        const char* faceName;
        // A doubled file extension finds the same face as a single one. A name with no entry
        // leaves both text and selection as they were.
        const char* after;
        base::Utf16Range caret;
    } cases[] = {
        {"selection kept after the face", "你好朋友", {1, 2}, "f000.png", "你[微笑]好朋友", {5, 0}},
        {"caret at the end", "ab", {2, 0}, "f001.png", "ab[撇嘴]", {6, 0}},
        {"after an emoji", "😀ab", {2, 0}, "f001.png.png", "😀[撇嘴]ab", {6, 0}},
        {"not in the table", "ab", {1, 1}, "f999.png", "ab", {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        announced.clear();
        text->setText(c.text);
        text->setSelectedRange(c.selection);
        bar->faceScrollViewSelectedFaceName(*faces, c.faceName);
        EXPECT_EQ(text->text(), c.after);
        EXPECT_EQ(text->selectedRange(), c.caret);
        // Equal texts before and after mark the case where no face was found, which must stay
        // silent.
        if (std::string(c.text) == c.after) {
            EXPECT_TRUE(announced.empty()) << "nothing inserted, nothing announced";
        } else {
            ASSERT_EQ(announced.size(), 1u);
            // The message carries a key for the text view in its user info, while the
            // notification's object stays empty.
            EXPECT_EQ(announced[0], (base::Json{{"textView", NewPostBoxView::textViewKey(*text)}}));
        }
    }
    // Another text view has another key: an owner with several can tell which one grew.
    EXPECT_NE(NewPostBoxView::textViewKey(*text), NewPostBoxView::textViewKey(ui::TextView()));

    // The face keyboard's delete key takes one character before the caret.
    text->setText("a[微笑]");
    // The caret is behind all five units. One delete takes just the closing bracket, so the face's
    // tag is edited like plain text and not removed as a whole.
    text->setSelectedRange({5, 0});
    auto key = ui::Button::make();
    bar->faceScrollViewSelectedDeleteButton(*faces, *key);
    EXPECT_EQ(text->text(), "a[微笑");
}

TEST_F(NewPostBoxViewTest, HidingTheKeyboardParksTheBarAndClearsEverySelection)
{
    // Something laid over the bar: the keyboard brings the bar back in front.
    owner->view()->addSubview(std::make_shared<ui::View>(owner->view()->bounds()));
    text->becomeFirstResponder();
    settle();
    // The last subview is drawn in front, so being last means that the bar can be seen and tapped
    // again.
    EXPECT_EQ(owner->view()->subviews().back(), bar);
    ASSERT_TRUE(ui.tap(bar->drawBtn));
    // The bar never selects these; hiding clears them anyway.
    bar->Photoalbum->setSelected(true);
    // Selected by hand, so that clearing them can be told apart from their never having been
    // selected.
    bar->camera->setSelected(true);
    bar->addressBt->setSelected(true);
    bar->anonymousBt->setSelected(true);

    text->resignFirstResponder();
    // Read without settling first, because the bar must be gone at once and not after an
    // animation.
    EXPECT_EQ(barTopOnScreen(), 667) << "out of sight at once";
    EXPECT_EQ(text->inputView, nullptr);
    EXPECT_EQ(selectedSwitches(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(bar->Photoalbum->isSelected());
    EXPECT_FALSE(bar->camera->isSelected());
    // Hiding clears the three switches, the album and the camera. Place and anonymity show a
    // choice that belongs to the post, so they must outlast the keyboard.
    EXPECT_TRUE(bar->addressBt->isSelected()) << "the owner's to show";
    EXPECT_TRUE(bar->anonymousBt->isSelected());

    // The next time the content is typed in, the keys come, not the pad.
    text->becomeFirstResponder();
    settle();
    // Had the pad stayed as the input view, typing would bring it back here instead of the keys.
    EXPECT_EQ(ui::Keyboard::shared().inputView(), nullptr);
    EXPECT_EQ(barTopOnScreen(), 667 - ui::Keyboard::kHeight - 40);

    // The drawing pad closes with a drawing handed over: keys back and away.
    ASSERT_TRUE(ui.tap(bar->drawBtn));
    settle();
    // The pad was settled on screen just before, so the tap on its upload button can land.
    ASSERT_TRUE(ui.tap(bar->drawView()->viewWithTag(DrawPictureView::kUploadTag)));
    ASSERT_EQ(owner->drawings.size(), 1u);
    EXPECT_EQ(owner->drawings[0].size(), (ui::Size{375, DrawPictureView::kCanvasHeight}));
    // Handing over a drawing ends typing altogether, whereas tapping a switch off goes back to the
    // keys.
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(text->inputView, nullptr);
    EXPECT_FALSE(bar->drawBtn->isSelected());
    settle();
    EXPECT_EQ(barTopOnScreen(), 667);
}

TEST_F(NewPostBoxViewTest, TheOtherButtonsGoToTheOwnerOnlyWhenItAnswers)
{
    struct Case {
        // A pointer to member lets one table reach the button of whichever bar the fixture has
        // made.
        std::shared_ptr<ui::Button> NewPostBoxView::*button;
        const char* call;
        bool passesButton;
    } cases[] = {
        {&NewPostBoxView::Photoalbum, "JumpIntoThePhoto", false},
        {&NewPostBoxView::camera, "PhotoGraphic", false},
        {&NewPostBoxView::addressBt, "Positioning", true},
        {&NewPostBoxView::anonymousBt, "AnonymousPosting", true},
        {&NewPostBoxView::AttachmentBt, "AttachmentUpload", false},
    };
    // Raises the bar into reach before the buttons are tapped.
    text->becomeFirstResponder();
    settle();
    for (bool answers : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.call) + (answers ? " answered" : " not answered"));
            owner->answers = answers;
            owner->calls.clear();
            owner->buttons.clear();
            const auto& button = (*bar).*c.button;
            // The tap must land in both rounds: a button whose call the owner does not answer
            // stays in place and can be pressed.
            ASSERT_TRUE(ui.tap(button));
            // The whole vector is compared, so an extra call to another method would fail as well.
            EXPECT_EQ(owner->calls, answers ? std::vector<std::string>{c.call} : std::vector<std::string>{});
            if (answers && c.passesButton) {
                EXPECT_EQ(owner->buttons, std::vector<ui::Button*>{button.get()});
            }
            EXPECT_FALSE(button->isSelected()) << "the owner selects, never the bar";
            EXPECT_FALSE(button->isHidden());
        }
    }

    // An owner without the drawing call: the pad stays up and nothing else happens.
    owner->answers = false;
    // The upload tap is refused here, so the pad, the typing and the selected switch must all stay
    // as they were.
    ASSERT_TRUE(ui.tap(bar->drawBtn));
    settle();
    ASSERT_TRUE(ui.tap(bar->drawView()->viewWithTag(DrawPictureView::kUploadTag)));
    EXPECT_TRUE(owner->drawings.empty());
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(ui::Keyboard::shared().inputView(), bar->drawView());
    EXPECT_TRUE(bar->drawBtn->isSelected());

    // No owner at all, or one gone: nothing, no crash.
    owner->answers = true;
    bar->dataDelegate.reset();
    // A real picture is offered with nobody to take it. The bar must neither hand it over nor
    // close the pad.
    bar->drawPictureViewUploadImage(*bar->drawView(), bar->drawView()->canvasImage());
    ASSERT_TRUE(ui.tap(bar->Photoalbum));
    // The list was last cleared in the loop above, so it covers everything done since.
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(text->isFirstResponder());

    // A null picture is not a drawing.
    bar->dataDelegate = owner;
    bar->drawPictureViewUploadImage(*bar->drawView(), gfx::Image());
    // The list of drawings is not cleared anywhere in this test, so being empty here speaks for
    // all three attempts.
    EXPECT_TRUE(owner->drawings.empty());
    EXPECT_TRUE(text->isFirstResponder());
}

TEST_F(NewPostBoxViewTest, ARecordedClipIsUploadedAtOnceAndItsTagKept)
{
    // Queued before recording, since the upload begins as soon as the clip exists.
    server().enqueue("comm/up_audio", upAudioReply(R"({"ret":1,"audio_id":321,"xlen":1500})"));
    text->becomeFirstResponder();
    ASSERT_TRUE(ui.tap(bar->voiceBtn));
    const auto recorder = bar->audioView();
    ASSERT_TRUE(recorder);
    // The record is there before any clip is; an empty path is what says that there is none.
    EXPECT_TRUE(bar->waitUploadAudio()->filePath.empty());

    // A real press on the recorder: hold for 1.5 s, let go.
    recorder->recordBtn()->sendActionsForControlEvents(ui::TouchDown);
    // The clock moves while the button is held down, which gives the clip its length.
    advance(1.5);
    recorder->recordBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(recorder->insertBtn()->isHidden()) << "the clip goes with the post, not on its own";
    ASSERT_TRUE(pumpUntil([&] { return !bar->waitUploadAudio()->filePath.empty(); }));
    // Taken now and kept, because recording again makes the bar replace its record.
    const auto record = bar->waitUploadAudio();
    EXPECT_FALSE(bar->audioNumLabel->isHidden());
    EXPECT_FALSE(record->isUploadSuccess);
    ASSERT_TRUE(pumpUntil([&] { return record->isUploadSuccess; }));
    // The tag is built from the reply: audio_id 321 and xlen 1500 give [yy:321:1500], with a line
    // break on each side.
    EXPECT_EQ(record->audioId, "\n[yy:321:1500]\n");

    const auto requests = server().requests("comm/up_audio");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].files.size(), 1u);
    EXPECT_EQ(requests[0].files[0].content, base::readFile(record->filePath))
        << "the clip's bytes as recorded";

    // Re-recording drops the clip: dot away, a record without a file.
    ASSERT_TRUE(recorder->againBtn());
    recorder->againBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(bar->audioNumLabel->isHidden());
    // Dropping a clip makes a new record instead of emptying the old one, so an upload still under
    // way cannot write into the next clip's record.
    EXPECT_NE(bar->waitUploadAudio(), record);
    EXPECT_TRUE(bar->waitUploadAudio()->filePath.empty());
    EXPECT_FALSE(bar->waitUploadAudio()->isUploadSuccess);
}

TEST_F(NewPostBoxViewTest, ALateAnswerMarksOnlyTheClipItWasStartedFor)
{
    // Each answer to "first.bgamr" is held back: the first clip's comes last; the second clip's is a
    // different audio.
    const std::vector<std::shared_ptr<standin::Hold>> holds
        = {std::make_shared<standin::Hold>(), std::make_shared<standin::Hold>()};
    // Shared and captured by value, so the handler keeps the counter and the holds alive for as
    // long as the service keeps the handler.
    auto firsts = std::make_shared<std::atomic<size_t>>(0);
    server().on("comm/up_audio", [holds, firsts](const standin::Request& request) {
        Reply reply = upAudioReply(R"({"ret":1,"audio_id":222,"xlen":2500})");
        if (!request.files.empty() && request.files[0].filename == "first.bgamr") {
            reply = upAudioReply(R"({"ret":1,"audio_id":111,"xlen":1500})");
            // The first upload of this file gets hold 0 and the second hold 1. The minimum keeps
            // any further one on hold 1 instead of running past the end.
            reply.hold = holds[std::min((*firsts)++, holds.size() - 1)];
        }
        return reply;
    });
    recorded(clip("first.bgamr"));
    // The bar points to the second clip's record after the next recording, so the first has to be
    // picked up here.
    const auto first = bar->waitUploadAudio();
    recorded(clip("second.bgamr"));
    const auto second = bar->waitUploadAudio();
    ASSERT_NE(first, second);
    // The second clip finishes while the first answer is still held, so the answers come back in
    // the opposite order to the uploads.
    ASSERT_TRUE(pumpUntil([&] { return second->isUploadSuccess; }));
    EXPECT_FALSE(first->isUploadSuccess);
    holds[0]->release();
    ASSERT_TRUE(pumpUntil([&] { return first->isUploadSuccess; }));
    EXPECT_EQ(bar->waitUploadAudio(), second);
    // Both clips were handed over with length 1500, yet this tag says 2500: the length comes from
    // the reply.
    EXPECT_EQ(second->audioId, "\n[yy:222:2500]\n");
    EXPECT_EQ(first->audioId, "\n[yy:111:1500]\n");

    // A clip cancelled while it uploads stays out: the record after the cancel is never marked.
    recorded(clip("first.bgamr"));
    // Cancelled while the answer is held back, so the upload is certain to be unfinished at this
    // point.
    bar->audioRecordViewWithCancelAudio(*bar->audioView());
    const auto cancelled = bar->waitUploadAudio();
    // The three are the first clip, the second and the first again. Waiting for the third to
    // arrive makes sure that the answer released next belongs to the cancelled clip.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/up_audio").size() == 3; }));
    holds[1]->release();
    // Lets the late answer be handled completely; checked any sooner, the record would be empty
    // simply because nothing had come yet.
    waitUntilIdle();
    EXPECT_EQ(server().requests("comm/up_audio").size(), 3u);
    EXPECT_EQ(bar->waitUploadAudio(), cancelled);
    EXPECT_TRUE(cancelled->filePath.empty());
    EXPECT_TRUE(cancelled->audioId.empty());
    EXPECT_FALSE(cancelled->isUploadSuccess);
    EXPECT_TRUE(bar->audioNumLabel->isHidden());
}

TEST_F(NewPostBoxViewTest, AFailedUploadLeavesTheClipNotUploaded)
{
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {
        {"refused", upAudioReply(R"({"ret":0,"audio_id":5,"xlen":9,"msg":"太长"})")},
        {"ret as text 0", upAudioReply(R"({"ret":"0","audio_id":5})")},
        {"not JSON", upAudioReply("<html>busy</html>")},
        {"server error", Reply::text(R"({"ret":1,"audio_id":1})", "text/html", 500)},
        {"dropped", Reply::dropped()},
    };
    const std::string path = clip("clip.bgamr");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly one request, so those of the case before must go.
        server().clearRequests();
        server().enqueue("comm/up_audio", c.reply);
        recorded(path);
        const auto record = bar->waitUploadAudio();
        EXPECT_TRUE(pumpUntil([&] { return server().requests("comm/up_audio").size() == 1; }));
        // A request that has arrived is not yet an answer handled, so the checks wait until
        // nothing is pending.
        waitUntilIdle();
        // The path survives a failure: the clip stays attached and is simply not marked as
        // uploaded.
        EXPECT_EQ(record->filePath, path);
        EXPECT_FALSE(record->isUploadSuccess);
        EXPECT_TRUE(record->audioId.empty());
        EXPECT_FALSE(bar->audioNumLabel->isHidden()) << "the clip is still there, waiting";
    }
}

TEST_F(NewPostBoxViewTest, AClipThatCannotBeReadOrWrittenIsIgnored)
{
    // A good clip comes first, so that the panel exists and the cancel below has a record to
    // replace.
    recorded(clip("kept.bgamr"));
    const auto kept = bar->waitUploadAudio();
    waitUntilIdle();
    // The good clip's own upload must not be counted in the check for no requests at the end.
    server().clearRequests();
    bar->audioRecordViewWithCancelAudio(*bar->audioView());
    const auto none = bar->waitUploadAudio();

    // An empty path, a file that does not exist, and a directory, which exists but has no bytes to
    // read.
    std::vector<std::string> paths = {std::string(), home() + "/gone.bgamr", home()};
    // Permissions do not stop the superuser.
    if (::geteuid() != 0) {
        // The file is written first and made read-only afterwards, so it can be read and fails on
        // writing alone.
        paths.push_back(clip("readonly.bgamr"));
        ASSERT_EQ(::chmod(paths.back().c_str(), 0444), 0);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        bar->audioRecordViewCreatedAudio(*bar->audioView(), path, 1500);
        // The very same record must still be in place: an unusable clip must not even swap in a
        // new empty one.
        EXPECT_EQ(bar->waitUploadAudio(), none);
        EXPECT_TRUE(bar->audioNumLabel->isHidden());
    }
    waitUntilIdle();
    EXPECT_TRUE(server().requests("comm/up_audio").empty());
    EXPECT_NE(kept, none);
}

} // namespace
