/*
 * Checks a label whose marked substrings answer taps, placed in a row that records the touches
 * reaching it. The fixture nests window, row and label; a test probes the label for a character's
 * position, converts it to screen coordinates and taps there. The link callback fills `hits` and
 * the row fills `touches`, so together they tell where a tap went.
 */
#include "uikit/text/HFLabel.h"
#include "support/UIDriver.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// The row behind the label: records what reaches it.
class Row : public ui::View {
public:
    using ui::View::View;
    std::vector<std::string> touches;
    void touchesBegan(const ui::Touch&) override { touches.push_back("began"); }
    void touchesEnded(const ui::Touch&) override { touches.push_back("ended"); }
};

class HFLabelTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        row = std::make_shared<Row>(ui::Rect(0, 100, 375, 60));
        label = std::make_shared<HFLabel>(ui::Rect(10, 10, 300, 40));
        // The tests rely on character positions in this text: "Bob" starts at 3 and at 13, index 6
        // is the comma, 9 is in "meet" and 14 is the "o" of the second "Bob".
        label->setText("Hi Bob, meet Bob now");
        row->addSubview(label);
        window->addSubview(row);
        window->makeKeyAndVisible();
        ui.settle();
    }
    // The middle of the character at `index`, in the label.
    ui::Point pointOf(size_t index) const
    {
        // Walks along y = 20, the label's middle, in half-point steps and averages the first and
        // last x that report the index, so no glyph widths are assumed. If the index is never
        // reported, both stay -1 and the expectation below fails.
        double first = -1, last = -1;
        for (double x = 0; x < 300; x += 0.5) {
            if (label->characterIndexAtPoint({x, 20}) == index) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        EXPECT_GE(first, 0) << "no character " << index;
        return {(first + last) / 2, 20};
    }
    // Adds the row's origin (0, 100) and the label's origin in the row (10, 10).
    ui::Point onScreen(ui::Point p) const { return {p.x + 10, p.y + 110}; }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Row> row;
    std::shared_ptr<HFLabel> label;
    std::vector<std::string> hits;
    // Logs the linked string and its start, for example "Bob@13", which tells the two occurrences
    // apart.
    HFLinkLabelModel::LinkBlock record = [this](HFLinkLabelModel& m) {
        hits.push_back(m.linkString + "@" + std::to_string(m.range.location));
    };
};

TEST_F(HFLabelTest, EveryOccurrenceOrOnlyTheFirstBecomesALink)
{
    gfx::TextAttributes blue;
    blue.foregroundColor = ui::Color::rgb(0, 0, 255);
    for (bool same : {true, false}) {
        SCOPED_TRACE(same);
        // Both rounds share one label, and removing links leaves their colour in the text. The
        // attributed text is therefore dropped too; otherwise blue from the first round would
        // remain at index 14 and fail the second.
        label->removeAllLink();
        label->setAttributedText(std::nullopt);
        label->setText("Hi Bob, meet Bob now");
        label->sameLinkEnable = same;
        label->addLinkString("Bob", blue, record);
        ASSERT_EQ(label->linkArray.size(), same ? 2u : 1u);
        EXPECT_EQ(label->linkArray[0]->range, (gfx::Range{3, 3}));
        const auto& text = *label->attributedText();
        EXPECT_EQ(text.attributesAt(4).foregroundColor, blue.foregroundColor);
        EXPECT_EQ(text.attributesAt(14).foregroundColor == blue.foregroundColor, same);
    }
    // A string that does not occur changes nothing.
    auto before = label->attributedText();
    label->addLinkString("Alice", blue, record);
    // The loop ended with `same` false, so one link is the count to keep.
    EXPECT_EQ(label->linkArray.size(), 1u);
    EXPECT_TRUE(label->attributedText() == before);
    label->addLinkString("", blue, record);
    EXPECT_EQ(label->linkArray.size(), 1u);
}

TEST_F(HFLabelTest, TapOnALinkReportsItAndATapBesideItGoesToTheRow)
{
    // Both occurrences become links here, so linkArray[1] is the one at 13, which the tap on index
    // 14 hits.
    label->addLinkString("Bob", std::nullopt, std::string("uid-7"), record);
    ui.tapAt(onScreen(pointOf(14)));
    EXPECT_EQ(hits, std::vector<std::string>{"Bob@13"});
    EXPECT_EQ(row->touches, std::vector<std::string>{"ended"}) << "the touch-up still goes on";
    EXPECT_EQ(std::any_cast<std::string>(label->linkArray[1]->parameter), "uid-7");

    hits.clear();
    row->touches.clear();
    ui.tapAt(onScreen(pointOf(9)));
    EXPECT_TRUE(hits.empty());
    // On plain text the row receives the whole touch, whereas a tap on a link withholds the
    // "began".
    EXPECT_EQ(row->touches, (std::vector<std::string>{"began", "ended"}));

    // Past the end of the text nothing is under the finger.
    EXPECT_EQ(label->characterIndexAtPoint({295, 20}), HFLabel::kNotFound);
    EXPECT_FALSE(label->needResponseTouchLabel({295, 20}));
    EXPECT_FALSE(label->needResponseTouchLabel({-5, 20}));
}

TEST_F(HFLabelTest, WidenedTouchAreaReachesALinkNextToThePlainCharacter)
{
    label->addLinkString("Bob", std::nullopt, record);
    ui::Point comma = pointOf(6);
    comma.x += 2; // the far side of the comma, a few points from "b"
    EXPECT_FALSE(label->needResponseTouchLabel(comma));
    label->extendsLinkTouchArea = true;
    // Asking is not free of effects: the call itself runs the link's block, which is why `hits`
    // holds an entry without any tap.
    EXPECT_TRUE(label->needResponseTouchLabel(comma));
    EXPECT_EQ(hits, std::vector<std::string>{"Bob@3"});
    EXPECT_FALSE(label->needResponseTouchLabel({295, 20})) << "no character, widened or not";
}

TEST_F(HFLabelTest, RemovingLinksKeepsTheAttributes)
{
    gfx::TextAttributes red;
    red.foregroundColor = ui::Color::rgb(255, 0, 0);
    label->addLinkString("Bob", red, record);
    label->removeLinkString("Bob");
    ASSERT_EQ(label->linkArray.size(), 1u);
    // One removal takes away only the first occurrence; the link at 13 remains.
    EXPECT_EQ(label->linkArray[0]->range.location, 13u);
    label->removeLinkString("nobody");
    EXPECT_EQ(label->linkArray.size(), 1u);
    label->removeAllLink();
    EXPECT_TRUE(label->linkArray.empty());
    EXPECT_EQ(label->attributedText()->attributesAt(4).foregroundColor, red.foregroundColor);
}

} // namespace
