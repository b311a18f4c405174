/*
 * Drives a rich text view inside a real window: the tests tap on it, read its runs and touch
 * areas, and sample the pixels it draws. SetUp puts the view on a white row, gives it an owner
 * that records what it is told, and draws once so that runs and areas exist before a test begins.
 * A test that changes the view's content or kinds has to draw again before it reads the result.
 * Touch areas are in the view's own coordinates, while taps and pixels are on screen, so areas are
 * moved by the view's origin.
 */
#include "richtext/public/KRRichTextView.h"
#include "support/UIDriver.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// Records the events it says it answers.
class Owner : public KRRichTextViewDelegate {
public:
    // With false the owner says it does not answer the end of a touch, though the method is still
    // there and would record one.
    explicit Owner(bool answersEnd = true)
        : answersEnd_(answersEnd)
    {
    }
    std::vector<std::string> events;
    std::string modifiedWith;

    void richTextViewTouchBeginRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run) override
    {
        events.push_back("begin " + run->text);
    }
    void richTextViewTouchEndRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run) override
    {
        events.push_back("end " + run->text);
    }
    void richTextViewModifyAttributedText(KRRichTextView&, gfx::AttributedString& text) override
    {
        // Kept before the number is added, so a test sees the text exactly as the view handed it
        // over.
        modifiedWith = text.string();
        text.append(" 13812345678");
    }
    bool respondsToTouchBeginRun() const override { return true; }
    bool respondsToTouchEndRun() const override { return answersEnd_; }
    bool respondsToModifyAttributedText() const override { return true; }

private:
    bool answersEnd_;
};

// The row behind the text: records touches that reach it.
class Row : public ui::View {
public:
    using ui::View::View;
    // One count for both phases: zero means that neither the start nor the end of a touch got
    // through.
    int touches = 0;
    void touchesBegan(const ui::Touch&) override { ++touches; }
    void touchesEnded(const ui::Touch&) override { ++touches; }
};

class KRRichTextViewTest : public UITest {
protected:
    // The row fills the window from 0, 0, so this is the view's place on screen as well as in the
    // row.
    static constexpr ui::Point kOrigin{10, 100};

    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        row = std::make_shared<Row>(ui::Rect(0, 0, 375, 667));
        // A plain white ground lets the pixel tests tell drawn text from nothing drawn.
        row->setBackgroundColor(ui::Color::white(1.0));
        view = std::make_shared<KRRichTextView>(ui::Rect(kOrigin.x, kOrigin.y, 300, 60));
        view->setUserInteractionEnabled(true);
        view->setFont(gfx::Font::systemFont(15));
        view->setText("see http://a.com/x [f001] now [f107]");
        view->setDelegage(owner);
        row->addSubview(view);
        window->addSubview(row);
        window->makeKeyAndVisible();
        draw();
    }
    gfx::Image draw() { return ui.snapshot(); }
    // The touch area of the run whose text is `text`, on screen.
    ui::Rect areaOf(const std::string& text) const
    {
        // The first run with this text wins, so a test needs texts that occur once in the view. A
        // missing one fails the test but does not stop it: the caller goes on with an empty
        // rectangle.
        for (const auto& [rect, run] : view->runRectDictionary())
            if (run->text == text)
                return {rect.x() + kOrigin.x, rect.y() + kOrigin.y, rect.width(), rect.height()};
        ADD_FAILURE() << "no touch area for " << text;
        return {};
    }
    static ui::Point middle(const ui::Rect& r) { return {r.midX(), r.midY()}; }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Row> row;
    std::shared_ptr<KRRichTextView> view;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(KRRichTextViewTest, ATouchOnALinksGlyphsReportsBeginAndEndWithThatRun)
{
    ui::Rect link = areaOf("http://a.com/x");
    ui.tapAt(middle(link));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"begin http://a.com/x", "end http://a.com/x"}));
    ASSERT_NE(view->touchRun(), nullptr);
    EXPECT_EQ(view->touchRun()->text, "http://a.com/x");
    // The run that was hit is put into the responder chain right behind the view.
    EXPECT_EQ(view->nextResponder(), view->touchRun());

    // The face answers on its image; plain text and the space below the line answer nothing.
    owner->events.clear();
    ui.tapAt(middle(areaOf("[f001]")));
    // Five points in from the left edge is inside the plain word before the link.
    ui.tapAt({kOrigin.x + 5, link.midY()});
    ui.tapAt({link.midX(), link.maxY() + 3});
    EXPECT_EQ(owner->events, (std::vector<std::string>{"begin [f001]", "end [f001]"}));
    // Nothing went on to the row behind, whether a run was hit or not.
    EXPECT_EQ(row->touches, 0);
}

TEST_F(KRRichTextViewTest, AreasCoverTheGlyphsOfTheirRuns)
{
    // The link's area starts at its first character and sits on the first line.
    ui::Rect link = areaOf("http://a.com/x");
    gfx::Font font = gfx::Font::systemFont(15);
    // The text before the link, measured alone in the same font, tells where the link has to
    // start.
    double plainWidth = gfx::TextLayout(gfx::AttributedString("see ", {.font = font}), {}).lines()[0].width;
    EXPECT_NEAR(link.x(), kOrigin.x + plainWidth, 0.5);
    EXPECT_NEAR(link.y(), kOrigin.y, 1.0);
    EXPECT_NEAR(link.height(), font.ascender() - font.descender(), 1.5);
    // The face's square is one line of the font wide, the author's mark 20 × 10.
    ui::Rect face = areaOf("[f001]");
    // The descender is negative, so subtracting it adds the part below the baseline.
    EXPECT_DOUBLE_EQ(face.width(), font.ascender() - font.descender());
    EXPECT_DOUBLE_EQ(face.height(), face.width());
    EXPECT_EQ(areaOf("[f107]").size, (gfx::Size{20, 10}));
}

TEST_F(KRRichTextViewTest, ADelegateWithOnlyBeginGetsOnlyBegin)
{
    auto beginOnly = std::make_shared<Owner>(false);
    view->setDelegage(beginOnly);
    ui.tapAt(middle(areaOf("http://a.com/x")));
    // The tap ends on the link too; the view has to ask respondsToTouchEndRun before it reports
    // that.
    EXPECT_EQ(beginOnly->events, (std::vector<std::string>{"begin http://a.com/x"}));
}

TEST_F(KRRichTextViewTest, WithNoKindsNothingAnswersAndCodesStayText)
{
    // The kinds are bits of a mask, so 0 turns off links, faces and telephone numbers together,
    // the number added by the owner included.
    view->setRunTypeList(0);
    view->setNeedsDisplay();
    draw();
    EXPECT_TRUE(view->runs().empty());
    EXPECT_TRUE(view->runRectDictionary().empty());
    ui.tapAt({kOrigin.x + 40, kOrigin.y + 8});
    EXPECT_TRUE(owner->events.empty());
}

TEST_F(KRRichTextViewTest, DrawsTheFaceImageAndTheBlueLink)
{
    gfx::Image screen = draw();
    double scale = screen.scale();
    // Counts samples half a point apart, not pixels: the 20 × 10 mark gives 40 × 20 = 800 of them.
    // The limits below are far lower than that, as a shape does not fill its area.
    auto count = [&](const ui::Rect& area, auto&& test) {
        int hits = 0;
        for (double y = area.minY(); y < area.maxY(); y += 0.5)
            for (double x = area.minX(); x < area.maxX(); x += 0.5)
                hits += test(screen.pixel(int(x * scale), int(y * scale))) ? 1 : 0;
        return hits;
    };
    // The narrow limits leave out edge pixels that are mostly blended with the white ground.
    auto blue = [](const gfx::Color& c) { return c.blue > 0.8 && c.red < 0.3 && c.green < 0.3; };
    // f001 is an orange face; the author's mark an orange pill.
    auto orange
        = [](const gfx::Color& c) { return c.red > 0.9 && c.green > 0.4 && c.green < 0.75 && c.blue < 0.45; };
    EXPECT_GT(count(areaOf("http://a.com/x"), blue), 20);
    EXPECT_GT(count(areaOf("[f001]"), orange), 100);
    EXPECT_GT(count(areaOf("[f107]"), orange), 50);
    // Plain text keeps the text colour.
    EXPECT_EQ(count({kOrigin.x, kOrigin.y, 20, 18}, blue), 0);
}

TEST_F(KRRichTextViewTest, TheOwnerMayChangeTheTextButNotAGivenAttributedText)
{
    // The number appended by the owner is found like any other.
    EXPECT_EQ(owner->modifiedWith, "see http://a.com/x [f001] now [f107]");
    // One link, two faces and the added number. Telephone numbers are searched for last, hence
    // index 3.
    ASSERT_EQ(view->runs().size(), 4u);
    EXPECT_EQ(view->runs()[3]->text, "13812345678");

    owner->modifiedWith.clear();
    // The owner still says it modifies texts. Had it been asked here, its number would be recorded
    // in modifiedWith and found as a second run.
    view->setAttributedText(gfx::AttributedString("call 010-12345678"));
    draw();
    EXPECT_EQ(owner->modifiedWith, "");
    ASSERT_EQ(view->runs().size(), 1u);
    EXPECT_EQ(view->runs()[0]->text, "010-12345678");
}

TEST_F(KRRichTextViewTest, WithoutATextNothingIsDrawnAndTheLastRunsStay)
{
    // A copy of the shared pointers: the comparison below holds only if the very same run objects
    // stay, not equal new ones.
    auto before = view->runs();
    view->setText(std::nullopt);
    gfx::Image screen = draw();
    EXPECT_EQ(view->runs(), before);
    ui.tapAt(middle(areaOf("http://a.com/x")));
    // The touch areas outlive the text as well, so the tap still gives one begin and one end.
    EXPECT_EQ(owner->events.size(), 2u);
    // Nothing of the text shows on the white row.
    for (double x = kOrigin.x; x < kOrigin.x + 300; x += 0.5)
        EXPECT_EQ(screen.pixel(int(x * 2), int((kOrigin.y + 8) * 2)), ui::Color::white(1.0)) << x;
}

} // namespace
