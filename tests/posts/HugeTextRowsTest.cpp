/*
 * Gives each kind of post row a megabyte of title and body, and checks that the longest text
 * reaching layout stays under a fixed bound. Every row kind is a case with two steps: computing
 * the height, then building a cell of that height from the same content. The loop resets a shared
 * counter in `gfx`, runs both steps and measures every label in the cell, comparing the counter
 * with the bound after the height and again after the labels.
 */
#include "posts/public/HNPCircleContentCell.h"
#include "posts/public/HNPTiebaPostCell.h"
#include "posts/public/KRTiebaPostCell.h"
#include "posts/public/LKDCommentListCell.h"
#include "posts/rows/PindaoHomeNewsCell.h"

#include "core/util/QLLocalizable.h"
#include "models/posts/HNPDynamicCellModel.h"
#include "support/HugeText.h"
#include "support/VelmoraTest.h"

#include "base/Json.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

using namespace velmora::test;

namespace {

class HugeTextRowsTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
};

// A post whose title and text are a megabyte each: every post row measures its height and lays out
// its labels from a head cut once, no longer than a screen could show, at every layout.
TEST_F(HugeTextRowsTest, APostRowMeasuresAndLaysOutABoundedPartOfAHugeText)
{
    base::Json json = base::Json::object();
    json["subject"] = megabyteOfText();
    json["content"] = megabyteOfText();
    const std::shared_ptr<Post> post = Post::getPostByJson(json, 60);
    ASSERT_TRUE(post);
    // The comment row is filled from this model and not from a `Post`, so it needs huge texts of
    // its own.
    HNPDynamicCellModel record;
    record.title = megabyteOfText();
    record.msg = megabyteOfText();
    // The bound is in bytes: a UTF-8 character takes at most 4, and the ellipsis added to a cut
    // text comes on top. A limit of 100 characters would give 400 bytes plus the ellipsis.
    const size_t bound = gfx::kShownCharacters * 4 + gfx::kCutEllipsis.size();

    struct Case {
        const char* what;
        std::function<float()> height;
        std::function<std::shared_ptr<ui::View>(float)> show;
    };
    // Layout is forced at once, since otherwise the labels could still lack their frames when they
    // are measured.
    const auto place = [](const std::shared_ptr<ui::TableViewCell>& cell, float height) {
        cell->setFrame({0, 0, ui::Screen::main().size().width, height});
        cell->layoutIfNeeded();
        return std::static_pointer_cast<ui::View>(cell);
    };
    // The functions capture `post`, `record` and `place` by reference, so those must stay alive
    // for as long as the cases are used.
    const Case cases[] = {
        {"circle row", [&] { return HNPCircleContentCell::getCellHeightByPost(*post, false); },
            [&](float height) {
                auto cell = std::make_shared<HNPCircleContentCell>();
                cell->setPost(post);
                return place(cell, height);
            }},
        {"post bar row", [&] { return KRTiebaPostCell::getCellHeightByPost(*post); },
            [&](float height) {
                auto cell = KRPostListCell::make<KRTiebaPostCell>();
                cell->setPost(post);
                return place(cell, height);
            }},
        {"post bar row of a channel", [&] { return HNPTiebaPostCell::getCellHeightByPost(*post); },
            [&](float height) {
                auto cell = std::make_shared<HNPTiebaPostCell>();
                cell->setPost(post);
                return place(cell, height);
            }},
        {"channel home news row", [&] { return PindaoHomeNewsCell::getCellHeightByPost(*post); },
            [&](float height) {
                auto cell = KRPostListCell::make<PindaoHomeNewsCell>();
                cell->setPost(post);
                return place(cell, height);
            }},
        {"comment record row",
            [&] {
                // Measured on a copy, so that fields the call may set do not carry over into the
                // `record` shown later.
                HNPDynamicCellModel copy = record;
                return copy.cellHeight();
            },
            [&](float height) {
                auto cell = std::make_shared<LKDCommentListCell>();
                cell->setDynamicModel(record);
                return place(cell, height);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter keeps a maximum, so without a reset one row's longest text would count
        // against the next. It is not reset again between the height and the labels, so the second
        // check covers both.
        gfx::resetLongestLaidOutText();
        const float height = c.height();
        EXPECT_LE(gfx::longestLaidOutText(), bound);
        // Guards against a row that stays within the bound only because it measured nothing.
        EXPECT_GT(height, 0);
        const auto row = c.show(height);
        // What each label would draw: its laid-out size comes from the same bounded head.
        std::function<void(const std::shared_ptr<ui::View>&)> measureLabels
            = [&](const std::shared_ptr<ui::View>& view) {
                  if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
                      label->sizeThatFits({label->frame().width(), 0});
                  for (const auto& sub : view->subviews())
                      measureLabels(sub);
              };
        measureLabels(row);
        EXPECT_LE(gfx::longestLaidOutText(), bound);
    }
}

} // namespace
