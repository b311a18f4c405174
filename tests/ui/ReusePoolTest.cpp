/*
 * Checks a pool that hands out views by identifier: a kept view first, else one from the
 * registered factory, else null. A small view type counts how often it is prepared for reuse,
 * which tells fresh views from recycled ones.
 */
#include "ui/ReusePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct PooledView {
    std::string id;
    int reuses = 0;
    const std::string& reuseIdentifier() const { return id; }
    void setReuseIdentifier(std::string value) { id = std::move(value); }
    void prepareForReuse() { ++reuses; }
};

TEST(ReusePoolTest, MakesViewsOnlyWhenNoneIsKeptAndHandsBackTheLastKeptFirst)
{
    ui::ReusePool<PooledView> pool;
    EXPECT_EQ(pool.dequeue("row"), nullptr) << "nothing registered";

    int made = 0;
    pool.registerFactory("row", [&](const std::string&) {
        ++made;
        return std::make_shared<PooledView>();
    });
    auto first = pool.dequeue("row");
    auto second = pool.dequeue("row");
    ASSERT_TRUE(first && second);
    // The factory leaves the id empty, so the pool must have set it.
    EXPECT_EQ(first->id, "row");
    EXPECT_EQ(first->reuses, 0);
    EXPECT_EQ(made, 2);

    pool.enqueue(first);
    pool.enqueue(second);
    // Second was kept last, so it comes back first.
    EXPECT_EQ(pool.dequeue("row"), second);
    EXPECT_EQ(second->reuses, 1);
    EXPECT_EQ(pool.dequeue("row"), first);
    EXPECT_EQ(first->reuses, 1);
    EXPECT_EQ(made, 2);
    // Both kept views are out again, so the factory has to run a third time.
    pool.dequeue("row");
    EXPECT_EQ(made, 3);
}

TEST(ReusePoolTest, KeepsIdentifiersApartAndDropsViewsWithoutOne)
{
    ui::ReusePool<PooledView> pool;
    pool.registerFactory("empty", nullptr);
    pool.registerFactory("fails", [](const std::string&) { return std::shared_ptr<PooledView>(); });
    EXPECT_EQ(pool.dequeue("empty"), nullptr);
    EXPECT_EQ(pool.dequeue("fails"), nullptr);

    auto header = std::make_shared<PooledView>(PooledView{"header"});
    pool.enqueue(header);
    EXPECT_EQ(pool.dequeue("footer"), nullptr);
    // A kept view is handed back even though no factory was registered for "header".
    EXPECT_EQ(pool.dequeue("header"), header);

    auto unnamed = std::make_shared<PooledView>();
    pool.enqueue(unnamed);
    EXPECT_EQ(pool.dequeue(""), nullptr);
    // The local pointer is the sole owner left.
    EXPECT_EQ(unnamed.use_count(), 1) << "an unnamed view is not kept";
}

} // namespace
