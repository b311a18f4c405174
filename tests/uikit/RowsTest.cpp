/*
 * Exercises the helpers that fetch a table row, grid item or header by identifier and return it as
 * the class the caller asks for. Each test registers factories on a real table or grid, asks a
 * helper for a cell at an index path, and inspects what comes back. The row and tile classes keep
 * whatever record they were configured with, so a test can tell which list entry reached them. A
 * null result is the expected answer for an index outside the list or a cell of the wrong class.
 */
#include "uikit/screens/Rows.h"

#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Member {
    std::string name;
};

// A row that configures itself from its record; made only through the table's registration.
class MemberRow : public ui::TableViewCell {
public:
    // With no default constructor, this class cannot be built from nothing, which is what the null
    // results for "plain" and "unregistered" rely on.
    explicit MemberRow(const std::string& identifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier)
    {
    }
    void configure(const Member& member) { shown = member.name; }
    std::string shown;
};

class MemberTile : public ui::CollectionViewCell {
public:
    // Takes the pointer itself, where MemberRow takes the record, so the same helper has to serve
    // both signatures from a list of pointers.
    void configure(const std::shared_ptr<Member>& member) { shown = member; }
    std::shared_ptr<Member> shown;
};

std::shared_ptr<ui::TableView> memberTable()
{
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 600});
    table->registerCell("member", [](const std::string& id) { return std::make_shared<MemberRow>(id); });
    return table;
}

} // namespace

TEST(RowsTest, ARowIsConfiguredWithItsRecordAndNothingPastTheList)
{
    auto table = memberTable();
    const std::vector<Member> members{{"tashi"}, {"dolma"}};
    const std::vector<std::shared_ptr<Member>> pointed{
        std::make_shared<Member>(Member{"pema"}), std::make_shared<Member>(Member{"norbu"})};

    auto second = configuredRow<MemberRow>(*table, "member", ui::IndexPath::forRow(1, 0), members);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->shown, "dolma");
    // A row fed pointers configures with the record they point at.
    auto first = configuredRow<MemberRow>(*table, "member", ui::IndexPath::forRow(0, 0), pointed);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->shown, "pema");

    // Two records make 0 and 1 the valid rows, so 2 is the first index past the end and -1 covers
    // the other side.
    for (long row : {-1L, 2L, 100L})
        EXPECT_FALSE(configuredRow<MemberRow>(*table, "member", ui::IndexPath::forRow(row, 0), members))
            << row;
    EXPECT_FALSE(
        configuredRow<MemberRow>(*table, "member", ui::IndexPath::forRow(0, 0), std::vector<Member>{}));
}

TEST(RowsTest, ACellOfAnotherClassIsMadeOnlyWhenItCanBe)
{
    auto table = memberTable();
    table->registerCell("plain", [](const std::string& id) {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, id);
    });
    const ui::IndexPath path = ui::IndexPath::forRow(0, 0);

    // The registered class comes back as itself.
    EXPECT_TRUE(dequeue<MemberRow>(*table, "member", path));
    // A class that needs arguments is not made up when the table hands out another: null.
    EXPECT_FALSE(dequeue<MemberRow>(*table, "plain", path));
    EXPECT_FALSE(dequeue<MemberRow>(*table, "unregistered", path));
    // With a way to make it, or when it needs none, a new one stands in.
    auto made = dequeue<MemberRow>(*table, "plain", path, [] { return std::make_shared<MemberRow>("made"); });
    ASSERT_TRUE(made);
    // The table's own factory would have given "plain", so "made" proves that the cell came from
    // the lambda.
    EXPECT_EQ(made->reuseIdentifier(), "made");
    // The string ends up as MemberRow's constructor argument, hence the identifier "argued".
    auto byArguments = dequeue<MemberRow>(*table, "plain", path, std::string("argued"));
    ASSERT_TRUE(byArguments);
    EXPECT_EQ(byArguments->reuseIdentifier(), "argued");
}

TEST(RowsTest, ACollectionItemAndItsSupplementariesComeThroughTheHelper)
{
    ui::CollectionView grid(ui::Rect{0, 0, 375, 600}, std::make_shared<ui::CollectionViewFlowLayout>());
    grid.registerCell("tile", [] { return std::make_shared<MemberTile>(); });
    grid.registerSupplementaryView(ui::kCollectionElementKindSectionHeader, "head",
        [] { return std::make_shared<ui::CollectionReusableView>(); });
    const std::vector<std::shared_ptr<Member>> members{std::make_shared<Member>(Member{"sonam"})};

    auto tile = configuredRow<MemberTile>(grid, "tile", ui::IndexPath::forItem(0, 0), members);
    ASSERT_TRUE(tile);
    // Comparing shared pointers compares addresses, so the tile must hold the very record in the
    // list and not an equal copy.
    EXPECT_EQ(tile->shown, members[0]);
    EXPECT_FALSE(configuredRow<MemberTile>(grid, "tile", ui::IndexPath::forItem(1, 0), members));

    auto head = dequeueSupplementary(
        grid, ui::kCollectionElementKindSectionHeader, "head", ui::IndexPath::forItem(0, 0));
    ASSERT_TRUE(head);
    // The factory sets no identifier, so the view must have been given "head" on its way out.
    EXPECT_EQ(head->reuseIdentifier(), "head");
}
