#include "uikit/controls/Praise.h"
#include "uikit/feedback/CustomBouncedView.h"

#include "gfx/TextMeasure.h"
#include "kits/ProgressHUD.h"
#include "support/HugeText.h"
#include "support/UIDriver.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ui::Label;

bool startsCharacter(std::string_view text, size_t at)
{
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

class HugeTextsTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ui::ViewController>();
        window = velmora::test::keyWindow(root, ui);
        huge = velmora::test::megabyteOfText();
    }

    // The labels on screen that hold the huge text, found without laying anything out.
    std::vector<std::shared_ptr<Label>> labelsShowingIt() const
    {
        std::vector<std::shared_ptr<Label>> labels;
        std::function<void(const std::shared_ptr<ui::View>&)> walk
            = [&](const std::shared_ptr<ui::View>& view) {
                  if (auto label = std::dynamic_pointer_cast<Label>(view); label && label->text() == huge)
                      labels.push_back(label);
                  for (const auto& sub : view->subviews())
                      walk(sub);
              };
        for (const auto& shown : ui::Application::shared().windows())
            walk(shown);
        return labels;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    std::string huge;
};

// A notice, an alert or a one-line label lays out no more of a text from outside than a screen could
// show, so a megabyte of it does not hold up the screen; what it lays out is the text's own, cut
// between two characters, from the end that shows.
TEST_F(HugeTextsTest, ANoticeAnAlertOrALineLaysOutABoundedPartOfAHugeText)
{
    const size_t bound = Label::kNoticeCharacters * 4 + std::string_view("…").size();
    const auto line = [this](gfx::LineBreakMode mode) {
        auto label = std::make_shared<Label>(ui::Rect{10, 100, 300, 20});
        label->setLineBreakMode(mode);
        label->setText(huge);
        root->view()->addSubview(label);
    };
    struct Case {
        const char* what;
        std::function<void()> show;
        size_t labels;
    };
    const std::vector<Case> cases = {
        {"a status on the shared HUD", [&] { kits::ProgressHUD::showInfoWithStatus(huge); }, 1},
        {"a toast's details", [&] { Praise::hudShowExpOnly(huge, root->view()); }, 1},
        {"an alert view", [&] { ui::AlertView::make(huge, huge, {}, "好", {})->show(); }, 2},
        {"an alert controller",
            [&] {
                auto alert = ui::AlertController::make(huge, huge, ui::AlertControllerStyle::Alert);
                alert->addAction(ui::AlertAction::make(huge, ui::AlertActionStyle::Default, nullptr));
                root->presentViewController(alert, false, nullptr);
            },
            3},
        {"a two-button alert over a screen",
            [&] {
                CustomBouncedView::ShowOnView(root->view(), "上传失败", huge, "取消", "重试", {}, {}, false);
            },
            1},
        {"a line truncated at its tail", [&] { line(gfx::LineBreakMode::TruncateTail); }, 1},
        {"a line truncated at its head", [&] { line(gfx::LineBreakMode::TruncateHead); }, 1},
        {"a line truncated in its middle", [&] { line(gfx::LineBreakMode::TruncateMiddle); }, 1},
        {"a clipped line", [&] { line(gfx::LineBreakMode::Clip); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::resetLongestLaidOutText();
        c.show();
        const auto labels = labelsShowingIt();
        ASSERT_EQ(labels.size(), c.labels);
        for (const auto& label : labels) {
            // Before anything is laid out: a label that would lay out the whole text would hold up the
            // screen for minutes.
            std::string_view shown = label->laidOutText();
            ASSERT_LE(shown.size(), bound);
            ASSERT_GT(shown.size(), 100u);
            const bool oneLine = label->numberOfLines() == 1;
            if (!oneLine) {
                ASSERT_TRUE(shown.ends_with("…"));
                shown.remove_suffix(std::string_view("…").size());
            }
            const std::string_view head = std::string_view(huge).substr(0, shown.size());
            const std::string_view tail = std::string_view(huge).substr(huge.size() - shown.size());
            if (oneLine && label->lineBreakMode() == gfx::LineBreakMode::TruncateHead) {
                EXPECT_TRUE(shown == tail);
                EXPECT_TRUE(startsCharacter(huge, huge.size() - shown.size()));
            } else if (oneLine && label->lineBreakMode() == gfx::LineBreakMode::TruncateMiddle) {
                // Both ends, joined where the ellipsis goes.
                EXPECT_TRUE(shown.starts_with(huge.substr(0, 100)));
                EXPECT_TRUE(shown.ends_with(huge.substr(huge.size() - 100)));
            } else {
                EXPECT_TRUE(shown == head);
                EXPECT_TRUE(startsCharacter(huge, shown.size()));
            }
        }
        // Laid out and drawn: no text handed to the text engine was longer than the bound.
        ui.settle();
        EXPECT_FALSE(ui.snapshot().isNull());
        // A notice's box stays inside its view, so the text's start shows.
        for (const auto& label : labels) {
            const ui::View* bezel = label->superviewPointer();
            if (auto hud
                = dynamic_cast<const kits::ProgressHUD*>(bezel ? bezel->superviewPointer() : nullptr)) {
                EXPECT_TRUE(hud->bounds().contains(bezel->frame()));
            }
        }
        EXPECT_LE(gfx::longestLaidOutText(), bound);

        ui.dismissAlerts();
        kits::ProgressHUD::dismiss();
        for (const auto& sub : std::vector(root->view()->subviews()))
            sub->removeFromSuperview();
        if (root->presentedViewController())
            root->dismissViewController(false, nullptr);
        advance(5);
        ui.settle();
    }
}

// Only a text past the bound is cut, and a change of the label's lines or limit takes effect.
TEST_F(HugeTextsTest, OnlyTextsPastTheBoundAreCut)
{
    const std::string line(Label::kOneLineCharacters, 'x');
    const std::string longer = line + "y";
    struct Case {
        const char* what;
        int lines;
        size_t limit;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"one line that fits", 1, 0, line, line},
        {"one line past the bound", 1, 0, longer, line},
        {"two lines hold twice as much", 2, 0, longer, longer},
        {"many lines without a limit", 0, 0, std::string(20000, 'z'), std::string(20000, 'z')},
        {"many lines past a limit", 0, Label::kOneLineCharacters, longer, line + "…"},
        {"a limit below a line's", 1, 3, "中文字典", "中文字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label label;
        label.setNumberOfLines(c.lines);
        label.setCharacterLimit(c.limit);
        label.setText(c.text);
        EXPECT_EQ(label.laidOutText().size(), c.shown.size());
        EXPECT_TRUE(label.laidOutText() == c.shown);
    }
    // The lines and the limit changed after the text.
    Label label;
    label.setText(longer);
    EXPECT_TRUE(label.laidOutText() == line);
    label.setNumberOfLines(0);
    EXPECT_TRUE(label.laidOutText() == longer);
    label.setCharacterLimit(2);
    EXPECT_EQ(label.laidOutText(), "xx…");
}

} // namespace
