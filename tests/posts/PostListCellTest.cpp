/*
 * Checks that a post row's views are built exactly once, through a hook that runs after the
 * constructor, whether the cell comes from make or from a table's dequeue.
 */
#include "posts/public/KRPostListCell.h"

#include "support/VelmoraTest.h"

#include "ui/TableView.h"

using namespace velmora::test;

namespace {

using PostListCellTest = VelmoraTest;

// A subclass that builds its views in the hook, as every post row does.
class CountingCell : public KRPostListCell {
public:
    using KRPostListCell::KRPostListCell;

    void initSubviews() override
    {
        // Counting the calls reveals a hook that runs twice, which would leave a second label in
        // the content view.
        ++built;
        label = std::make_shared<ui::Label>();
        contentView()->addSubview(label);
    }

    int built = 0;
    std::shared_ptr<ui::Label> label;
};

TEST_F(PostListCellTest, TheHookRunsOnceAfterConstructionAlsoForDequeuedCells)
{
    auto made = KRPostListCell::make<CountingCell>(ui::TableViewCellStyle::Default, "Row");
    EXPECT_EQ(made->built, 1);
    EXPECT_EQ(made->reuseIdentifier(), "Row");
    ASSERT_TRUE(made->label);

    auto table = std::make_shared<ui::TableView>();
    // Nothing has been shown yet, so the dequeue has no used cell to return and must create one
    // through the registered class.
    KRPostListCell::registerIn<CountingCell>(*table, "Row");
    auto dequeued = std::dynamic_pointer_cast<CountingCell>(table->dequeueReusableCell("Row"));
    ASSERT_TRUE(dequeued);
    EXPECT_EQ(dequeued->built, 1);
    EXPECT_EQ(dequeued->label->superview(), dequeued->contentView());
}

} // namespace
