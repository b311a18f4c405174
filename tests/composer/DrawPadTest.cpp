/*
 * Drives a drawing panel with simulated touches and taps, then checks both the recorded strokes
 * and the pixels of the rendered canvas. The fixture puts a DrawPictureView in a key window and
 * keeps its DrawPad. stroke() turns canvas points into window points and sends them through the
 * shared touch dispatcher, and the pad records a stroke when the finger lifts or the touch is
 * cancelled. Undo moves the last stroke to a second list and redo appends it again, so the order
 * of the list decides what is painted on top. Further tests cover palettes, slider, captions,
 * layout, upload and saving.
 */
#include "support/UIDriver.h"

#include "composer/tools/DrawPad.h"
#include "composer/tools/DrawPictureView.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "kits/PhotoAlbum.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Slider.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Compares with a tolerance rather than for equality: 0.02 on a 0 to 1 scale is about five steps
// of an 8-bit channel, so small rounding in rendering or in a saved picture does not fail a test.
bool drawnColorIs(const gfx::Color& a, const gfx::Color& b)
{
    return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02
        && std::abs(a.blue - b.blue) < 0.02 && std::abs(a.alpha - b.alpha) < 0.02;
}

// Keeps a copy of each picture handed over, so a test can check how many times the panel called as
// well as what it sent.
class UploadRecorder : public DrawPictureDelegate {
public:
    void drawPictureViewUploadImage(DrawPictureView&, const gfx::Image& image) override
    {
        images.push_back(image);
    }
    std::vector<gfx::Image> images;
};

class DrawPadTest : public UITest {
protected:
    // The panel's top is at y 367 in the window, so touches have to be converted from canvas
    // points. A canvas point {20, 50} is {20, 417} in the window.
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        // As an input panel at the foot of the screen.
        panel = DrawPictureView::make({0, 667 - 300, 375, DrawPictureView::kHeight});
        window->addSubview(panel);
        pad = panel->drawView();
        ui.settle();
    }

    // Used directly by tests that need to stop halfway, with the finger still down or the touch
    // cancelled; stroke() always finishes what it starts.
    ui::TouchDispatcher& finger() { return ui::Application::shared().touchDispatcher(); }

    // A finger down at the first point, moving through the others, lifted at the last (points in
    // the canvas). Only the moves are recorded.
    void stroke(const std::shared_ptr<DrawPad>& on, const std::vector<ui::Point>& points)
    {
        // Needs at least one point, because front() and back() are read without a check. A single
        // point sends no move and so records an empty stroke.
        std::vector<ui::Point> inWindow;
        for (ui::Point p : points)
            inWindow.push_back(on->convertPointTo(p, nullptr));
        finger().began(inWindow.front());
        for (size_t i = 1; i < inWindow.size(); ++i)
            finger().moved(inWindow[i]);
        finger().ended(inWindow.back());
        ui.settle();
    }

    // Records {100, y} and {200, y}, since the first point is only the touch down. Pixel checks on
    // such a line therefore look at x 100 or beyond.
    void horizontal(double y) { stroke(pad, {{20, y}, {100, y}, {200, y}}); }

    // The points of each finished stroke, in order.
    static std::vector<std::vector<ui::Point>> pointsOf(const DrawPad& on)
    {
        // Leaves out colour and width, so tests that care about the pen compare colorIndex and
        // widthIndex separately.
        std::vector<std::vector<ui::Point>> out;
        for (const DrawPad::Stroke& s : on.strokes())
            out.push_back(s.points);
        return out;
    }

    // The tag must belong to a view of the panel, as the lookup result is used without a check.
    bool hidden(int tag) { return panel->viewWithTag(tag)->isHidden(); }
    // Every control of a palette shown (or every one hidden).
    bool paletteShown(int first, int last)
    {
        // Both ends of the tag range are included.
        for (int tag = first; tag <= last; ++tag) {
            if (hidden(tag))
                return false;
        }
        return true;
    }
    // Not the opposite of paletteShown: a palette with some controls shown and others hidden fails
    // both, so a half-open one cannot pass as closed.
    bool paletteHidden(int first, int last)
    {
        for (int tag = first; tag <= last; ++tag) {
            if (!hidden(tag))
                return false;
        }
        return true;
    }
    bool palettesClosed()
    {
        using V = DrawPictureView;
        return paletteHidden(V::kPenColorFirst, V::kPenColorLast)
            && paletteHidden(V::kPenWidthFirst, V::kPenWidthLast)
            && paletteHidden(V::kBackgroundFirst, V::kBackgroundLast);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<DrawPictureView> panel;
    std::shared_ptr<DrawPad> pad;
};

TEST_F(DrawPadTest, RedoPutsAnUndoneStrokeBackAfterTheOnesDrawnSince)
{
    // A red and thin, B blue and wide, C green; all three cross x 100.
    pad->setLineColor(1);
    // Widths are given as an index that starts at zero, so 2 stands for 3 points and 15 for 16.
    pad->setlineWidth(2);
    stroke(pad, {{100, 20}, {100, 60}, {100, 100}});
    pad->setLineColor(5);
    pad->setlineWidth(15);
    stroke(pad, {{20, 60}, {100, 60}, {180, 60}});
    // Takes B, the last stroke, off the list and keeps it for refrom() below. Drawing C in between
    // must not discard it.
    pad->revocation();
    ASSERT_EQ(pad->strokes().size(), 1u);
    pad->setLineColor(4);
    pad->setlineWidth(9);
    stroke(pad, {{40, 40}, {100, 60}, {160, 80}});
    pad->refrom();

    // The order is A, C, B: the redone stroke goes to the end, not back to its old second place.
    // Each has two points because the touch down is not recorded.
    const std::vector<std::vector<ui::Point>> expected = {
        {{100, 60}, {100, 100}},
        {{100, 60}, {160, 80}},
        {{100, 60}, {180, 60}},
    };
    EXPECT_EQ(pointsOf(*pad), expected);
    // The redone stroke must carry its own pen, 5 and 15, although the pen was 4 and 9 when it
    // came back.
    const auto& strokes = pad->strokes();
    EXPECT_EQ(strokes[0].colorIndex, 1);
    EXPECT_EQ(strokes[0].widthIndex, 2);
    EXPECT_EQ(strokes[1].colorIndex, 4);
    EXPECT_EQ(strokes[1].widthIndex, 9);
    EXPECT_EQ(strokes[2].colorIndex, 5);
    EXPECT_EQ(strokes[2].widthIndex, 15);
    EXPECT_TRUE(pad->undoneStrokes().empty());

    // B is drawn last, over the two others where they cross, and 16 points wide.
    gfx::Image image = panel->canvasImage();
    // B's centre is at y 60 and half its width is 8, so it covers y 52 to 68: 67 is inside and 69
    // outside. At x 170 the other two strokes are out of the way, as C ends at x 160.
    EXPECT_TRUE(drawnColorIs(image.pixel(100, 60), DrawPad::colorAt(5)));
    EXPECT_TRUE(drawnColorIs(image.pixel(170, 60 + 7), DrawPad::colorAt(5)));
    EXPECT_TRUE(drawnColorIs(image.pixel(170, 60 + 9), gfx::Color::white(1)));

    // Two undone, one redone: the last one undone comes back first.
    pad->revocation();
    // The undone list now ends with C, on top of B, so a redo returns C and gives A, C.
    pad->revocation();
    pad->refrom();
    EXPECT_EQ(pointsOf(*pad), (std::vector<std::vector<ui::Point>>{expected[0], expected[1]}));
    EXPECT_EQ(pad->strokes()[1].colorIndex, 4);
}

TEST_F(DrawPadTest, EmptyCanvasAndEmptyStrokes)
{
    // Undo, redo and clear with nothing drawn change nothing.
    pad->revocation();
    pad->refrom();
    pad->clear();
    EXPECT_TRUE(pad->strokes().empty());
    EXPECT_TRUE(pad->undoneStrokes().empty());

    // A tap that never moved records an empty stroke, which undo then takes.
    horizontal(50);
    // The horizontal line before it shows that undo takes the empty stroke first and leaves the
    // visible one alone.
    ui.tapAt(pad->convertPointTo({150, 150}, nullptr));
    ASSERT_EQ(pad->strokes().size(), 2u);
    EXPECT_TRUE(pad->strokes()[1].points.empty());
    const gfx::Image before = panel->canvasImage();
    pad->revocation();
    ASSERT_EQ(pad->strokes().size(), 1u);
    EXPECT_EQ(pad->strokes()[0].points.size(), 2u);
    EXPECT_TRUE(drawnColorIs(panel->canvasImage().pixel(100, 50), before.pixel(100, 50)));

    // A lone point shows nothing.
    stroke(pad, {{150, 150}, {150, 150}});
    // Feeds a point in without a touch and finishes the stroke, so the lone point is also tried
    // without the dispatcher.
    pad->addPA({300, 200});
    pad->addLA();
    EXPECT_TRUE(drawnColorIs(panel->canvasImage().pixel(300, 200), gfx::Color::white(1)));

    // Clear takes the strokes, the undone ones and the one being drawn, and keeps the pen.
    pad->setLineColor(3);
    // Undo fills the undone list and addPA starts a stroke, so clear() meets something in all
    // three places it has to empty.
    pad->revocation();
    pad->addPA({10, 10});
    pad->clear();
    EXPECT_TRUE(pad->strokes().empty());
    EXPECT_TRUE(pad->undoneStrokes().empty());
    EXPECT_TRUE(pad->currentStroke().empty());
    EXPECT_EQ(pad->lineColor(), 3);
    // A redo after clear() must find nothing, or cleared strokes would come back.
    pad->refrom();
    EXPECT_TRUE(pad->strokes().empty());
}

TEST_F(DrawPadTest, EachCanvasKeepsItsOwnDrawing)
{
    // Another client's panel, made after this one was drawn on.
    horizontal(50);
    pad->setLineColor(2);
    // A new panel starts with colour 0, whatever the first one's pen has been set to.
    auto other = DrawPictureView::make({0, 0, 375, DrawPictureView::kHeight});
    window->addSubview(other);
    ui.settle();
    EXPECT_EQ(pad->strokes().size(), 1u);
    EXPECT_EQ(pad->lineColor(), 2);
    EXPECT_EQ(other->drawView()->lineColor(), 0);

    stroke(other->drawView(), {{10, 10}, {20, 20}, {30, 30}});
    ASSERT_EQ(pad->strokes().size(), 1u);
    ASSERT_EQ(other->drawView()->strokes().size(), 1u);

    // Clearing, undoing or redoing one leaves the other as it was.
    other->drawView()->clear();
    EXPECT_EQ(pad->strokes().size(), 1u);
    // Leaves one undone stroke in the first pad, so the redo on the other one would show it if the
    // two shared a list.
    pad->revocation();
    EXPECT_EQ(pad->undoneStrokes().size(), 1u);
    EXPECT_TRUE(other->drawView()->undoneStrokes().empty());
    other->drawView()->refrom();
    EXPECT_TRUE(other->drawView()->strokes().empty());
    EXPECT_TRUE(drawnColorIs(panel->canvasImage().pixel(100, 50), gfx::Color::white(1)));
}

TEST_F(DrawPadTest, ACancelledTouchEndsItsStroke)
{
    // The canvas origin in window coordinates; at() adds it to canvas points because these touches
    // go straight to the dispatcher.
    const ui::Point origin = pad->convertPointTo({0, 0}, nullptr);
    auto at = [&](double x, double y) { return ui::Point{origin.x + x, origin.y + y}; };
    finger().began(at(10, 10));
    finger().moved(at(20, 10));
    finger().moved(at(30, 10));
    // Cancelling finishes the stroke with its two recorded moves. Were they left in the current
    // stroke, the next one would start with them and join the two lines.
    finger().cancelled();
    stroke(pad, {{50, 100}, {60, 100}, {70, 100}});

    const std::vector<std::vector<ui::Point>> expected = {
        {{20, 10}, {30, 10}},
        {{60, 100}, {70, 100}},
    };
    EXPECT_EQ(pointsOf(*pad), expected);
    EXPECT_TRUE(pad->currentStroke().empty());
}

TEST_F(DrawPadTest, ThePenChangesOnlyWhatIsStillToBeDrawn)
{
    pad->setLineColor(1);
    horizontal(50);
    // A stroke under way shows in whatever pen is current.
    finger().began(pad->convertPointTo({20, 150}, nullptr));
    // The finger stays down after these moves, so the picture taken below includes an unfinished
    // stroke running from x 100 to x 200.
    finger().moved(pad->convertPointTo({100, 150}, nullptr));
    finger().moved(pad->convertPointTo({200, 150}, nullptr));
    pad->setLineColor(5);
    gfx::Image drawing = panel->canvasImage();
    EXPECT_TRUE(drawnColorIs(drawing.pixel(100, 50), DrawPad::colorAt(1)));
    EXPECT_TRUE(drawnColorIs(drawing.pixel(100, 150), DrawPad::colorAt(5)));
    finger().ended(pad->convertPointTo({200, 150}, nullptr));

    ASSERT_EQ(pad->strokes().size(), 2u);
    EXPECT_EQ(pad->strokes()[0].colorIndex, 1);
    // The colour is stored when the stroke finishes, so it is 5 although the stroke began with 1.
    EXPECT_EQ(pad->strokes()[1].colorIndex, 5);
    EXPECT_TRUE(drawnColorIs(panel->canvasImage().pixel(100, 50), DrawPad::colorAt(1)));
}

TEST_F(DrawPadTest, TheSliderSetsThePenWidth)
{
    EXPECT_EQ(pad->lineWidth(), 5);
    auto slider = std::dynamic_pointer_cast<ui::Slider>(panel->viewWithTag(DrawPictureView::kWidthSliderTag));
    ASSERT_TRUE(slider);
    // The slider shows points and the pad holds an index, so the starting index 5 appears as 6.
    EXPECT_EQ(slider->value(), 6);
    struct Case {
        double value;
        int widthIndex;
        double points;
    } cases[] = {{1, 0, 1}, {22, 21, 22}, {6.7, 5, 6}, {21.99, 20, 21}};
    // The fraction is dropped before one is taken off: 6.7 becomes 6 and then index 5, and 21.99
    // becomes 21 and then index 20. Rounding to the nearest would give 6 and 21 instead.
    for (const Case& c : cases) {
        slider->setValue(c.value);
        // The test sends the change event itself, standing in for a user who drags the slider.
        slider->sendActionsForControlEvents(ui::ValueChanged);
        EXPECT_EQ(pad->lineWidth(), c.widthIndex) << c.value;
        EXPECT_EQ(DrawPad::widthAt(pad->lineWidth()), c.points) << c.value;
    }

    // A 22-point pen really draws 22 points wide.
    slider->setValue(22);
    slider->sendActionsForControlEvents(ui::ValueChanged);
    horizontal(100);
    gfx::Image image = panel->canvasImage();
    // Half of 22 is 11, so around y 100 the line covers rows 89 to 110. The first two checks sit
    // on its outermost rows and the third lies just beyond.
    EXPECT_TRUE(drawnColorIs(image.pixel(150, 100 - 11), DrawPad::colorAt(0)));
    EXPECT_TRUE(drawnColorIs(image.pixel(150, 100 + 10), DrawPad::colorAt(0)));
    EXPECT_TRUE(drawnColorIs(image.pixel(150, 100 + 12), gfx::Color::white(1)));
}

TEST_F(DrawPadTest, OnePaletteOpensAtATime)
{
    using V = DrawPictureView;
    auto button = [&](int tag) { return panel->viewWithTag(tag); };

    ASSERT_TRUE(ui.tap(button(V::kPenWidthTag)));
    EXPECT_TRUE(paletteShown(V::kPenWidthFirst, V::kPenWidthLast));
    // The same button closes the palette it opened.
    ASSERT_TRUE(ui.tap(button(V::kPenWidthTag)));
    EXPECT_TRUE(palettesClosed());

    ASSERT_TRUE(ui.tap(button(V::kPenWidthTag)));
    // Tapped while the width palette is open: a single tap has to close that one and open the
    // colours.
    ASSERT_TRUE(ui.tap(button(V::kPenColorTag)));
    EXPECT_TRUE(paletteHidden(V::kPenWidthFirst, V::kPenWidthLast));
    EXPECT_TRUE(paletteShown(V::kPenColorFirst, V::kPenColorLast));

    // A colour chosen closes its palette and sets the pen.
    ASSERT_TRUE(ui.tap(button(1104)));
    EXPECT_EQ(pad->lineColor(), 3);
    EXPECT_TRUE(palettesClosed());

    // A touch on the canvas closes an open palette, and the background stays through undo and clear.
    ASSERT_TRUE(ui.tap(button(V::kBackgroundTag)));
    EXPECT_TRUE(paletteShown(V::kBackgroundFirst, V::kBackgroundLast));
    // A point inside the 375 by 260 canvas, near its lower right corner.
    ui.tapAt(pad->convertPointTo({360, 250}, nullptr));
    EXPECT_TRUE(palettesClosed());
    ASSERT_TRUE(ui.tap(button(V::kBackgroundTag)));
    ASSERT_TRUE(ui.tap(button(1305)));
    EXPECT_TRUE(palettesClosed());
    ASSERT_TRUE(ui.tap(button(V::kClearTag)));
    // Undo comes after clear so that both have had a chance to reset the background before it is
    // checked.
    ASSERT_TRUE(ui.tap(button(V::kUndoTag)));
    EXPECT_EQ(pad->backgroundColor(), gfx::Color::rgb(0, 0, 0));
}

TEST_F(DrawPadTest, UploadHandsOverTheCanvasAsAPicture)
{
    auto recorder = std::make_shared<UploadRecorder>();
    panel->delegate = recorder;
    ASSERT_TRUE(ui.tap(panel->viewWithTag(DrawPictureView::kBackgroundTag)));
    ASSERT_TRUE(ui.tap(panel->viewWithTag(1306)));
    pad->setLineColor(5);
    horizontal(130);
    // An open palette is closed first and is not in the picture.
    ASSERT_TRUE(ui.tap(panel->viewWithTag(DrawPictureView::kPenColorTag)));

    ASSERT_TRUE(ui.tap(panel->viewWithTag(DrawPictureView::kUploadTag)));
    ASSERT_EQ(recorder->images.size(), 1u);
    // Refers into the recorder's vector, so it must not be read once the recorder is released at
    // the end of the test.
    const gfx::Image& image = recorder->images[0];
    // One pixel for each point of the canvas; the height of 260 leaves out the tool bar below it.
    EXPECT_EQ(image.pixelWidth(), 375);
    EXPECT_EQ(image.pixelHeight(), 260);
    // Two nearly opposite corners show that the background fills the picture, not just the area
    // around the stroke.
    EXPECT_TRUE(drawnColorIs(image.pixel(10, 10), gfx::Color::rgb(193, 232, 249)));
    EXPECT_TRUE(drawnColorIs(image.pixel(300, 250), gfx::Color::rgb(193, 232, 249)));
    EXPECT_TRUE(drawnColorIs(image.pixel(100, 130), DrawPad::colorAt(5)));
    EXPECT_TRUE(palettesClosed());
    // The drawing stays on the canvas.
    EXPECT_EQ(pad->strokes().size(), 1u);

    // Without a client nothing happens.
    recorder.reset();
    // Checks that the tap still lands with the recorder released; there is no picture left to
    // inspect.
    EXPECT_TRUE(ui.tap(panel->viewWithTag(DrawPictureView::kUploadTag)));
}

// The upload caption beside the icon kept a few letters of "Uploads"; under it, it shows whole.
TEST_F(DrawPadTest, TheUploadCaptionShowsWholeInEveryLanguage)
{
    // Each panel made below uses the same frame, so the fixture's own is taken out to keep it from
    // lying under them in the layout check.
    panel->removeFromSuperview();
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // Set before the panel is made, so its captions are built in this language.
        QLLocalizable::setUserlanguage(language);
        auto shown = DrawPictureView::make({0, 667 - 300, 375, DrawPictureView::kHeight});
        window->addSubview(shown);
        ui.settle();
        auto upload = shown->viewWithTag(DrawPictureView::kUploadTag);
        ASSERT_TRUE(upload);
        std::shared_ptr<ui::Label> caption;
        // The button is told from its parts by type and text: children that are not labels, and
        // labels without text, are skipped.
        for (const auto& child : upload->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(child); label && !label->text().empty())
                caption = label;
        ASSERT_TRUE(caption);
        const auto drawn = caption->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString("上传"));
        EXPECT_FALSE(drawn->cut);
        // The caption's lower edge has to stay within the button, since text can be drawn uncut
        // and still hang out below.
        EXPECT_LE(caption->frame().maxY(), upload->bounds().height());
        std::vector<std::string> findings;
        // Only findings that mention the caption's text count, so layout remarks about other views
        // do not fail this test.
        for (const auto& finding : ui.checkLayout())
            if (finding.describe().find(drawn->text) != std::string::npos)
                findings.push_back(finding.describe());
        EXPECT_EQ(findings, std::vector<std::string>{});
        shown->removeFromSuperview();
    }
    // The language is a shared setting, not part of a panel, so it is put back after the last one.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(DrawPadTest, ToolBarFollowsTheScreenWidth)
{
    // Set before the panel is made, because the tool bar is laid out from the screen width.
    ui::Screen::main().setSize({320, 568});
    auto narrow = DrawPictureView::make({0, 0, 320, DrawPictureView::kHeight});
    EXPECT_EQ(narrow->drawView()->frame(), (ui::Rect{0, 0, 320, 260}));
    for (int k = 0; k < 8; ++k) {
        // The eight buttons have consecutive tags starting at kSaveTag, and 320 divided by 8 gives
        // 40 points each: button 3 starts at x 120. The last one sits half a point lower than the
        // rest.
        auto button = narrow->viewWithTag(DrawPictureView::kSaveTag + k);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->convertRectTo(button->bounds(), narrow.get()),
            (ui::Rect{k * 40.0, k == 7 ? 260.5 : 260, 40, 40}))
            << k;
    }
}

TEST_F(DrawPadTest, SaveStoresTheDrawingInTheAlbum)
{
    horizontal(100);
    ASSERT_TRUE(ui.tap(panel->viewWithTag(DrawPictureView::kSaveTag)));
    // Nothing stands before the colon because this alert has no title. It is expected right after
    // the tap, before the wait for the album.
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{":涂鸦已保存到相册"}));
    // The album is read only once pending work has finished, so the saved file is there to be
    // counted.
    waitUntilIdle();
    const auto files = kits::PhotoAlbum::shared().savedFiles();
    ASSERT_EQ(files.size(), 1u);
    // Reading the file back shows that it is a valid picture of the canvas size, not just that a
    // file was written.
    auto saved = gfx::Image::fromFile(files[0]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 375);
    EXPECT_EQ(saved->pixelHeight(), 260);
}

} // namespace
