#pragma once

#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TableViewHeaderFooterView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// A list of rows in sections. Heights are asked for every row on reload; only the rows on screen have
// cells, dequeued by reuse identifier from those that left the screen or made by the registered
// factory. Rows and sections change inside begin/endUpdates (or one at a time outside).
class TableView : public ScrollView {
public:
    using CellFactory = ReusePool<TableViewCell>::Factory;
    using HeaderFooterFactory = ReusePool<TableViewHeaderFooterView>::Factory;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }

    double rowHeight = 44;
    double sectionHeaderHeight;
    double sectionFooterHeight;
    double estimatedRowHeight = 0;
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor = Color::rgb(200, 199, 204);
    EdgeInsets separatorInset{0, 15, 0, 0};
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    bool allowsSelectionDuringEditing = false;
    bool allowsMultipleSelectionDuringEditing = false;

    std::shared_ptr<View> tableHeaderView() const { return headerView_; }
    // Its height is read when set: set it again after changing its frame.
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Reuse.
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <typename Cell> void registerClass(const std::string& reuseIdentifier)
    {
        registerCell(reuseIdentifier,
            [](const std::string& id) { return std::make_shared<Cell>(TableViewCellStyle::Default, id); });
    }
    // A cell that left the screen, else one from the registered factory, else null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // Never null: without a factory a default cell is made (and the mistake logged).
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&);
    void registerHeaderFooter(const std::string& reuseIdentifier, HeaderFooterFactory factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(
        const std::string& reuseIdentifier);

    // Data.
    void reloadData();
    long numberOfSections() const { return static_cast<long>(sections_.size()); }
    long numberOfRowsInSection(long section) const;
    long long totalDataCount() const override;
    void beginUpdates();
    void endUpdates();
    void insertRows(const std::vector<IndexPath>& rows,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>& rows,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadRows(const std::vector<IndexPath>& rows,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(const std::vector<long>& sections,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(const std::vector<long>& sections,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadSections(const std::vector<long>& sections,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);

    // Geometry, in content coordinates.
    Rect rectForRow(const IndexPath& indexPath) const;
    Rect rectForSection(long section) const;
    Rect rectForHeaderInSection(long section) const;
    Rect rectForFooterInSection(long section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<View> headerViewForSection(long section) const;
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection.
    void selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    void layoutSubviews() override;

    // The row whose delete button a left swipe revealed; nullopt when none shows.
    std::optional<IndexPath> deleteConfirmationRow() const;
    void hideDeleteConfirmation();
    // Where a plain table's section header is drawn: pinned under the top edge while its section
    // scrolls past, pushed up by the section's end. Grouped tables keep headers in place.
    Rect displayedRectForHeaderInSection(long section) const;

    // From the cells.
    void cellTouchBegan(TableViewCell& cell);
    void cellTouchEnded(TableViewCell& cell, bool inside);
    void commitDeleteForCell(TableViewCell& cell);
    void accessoryButtonTapped(TableViewCell& cell);

protected:
    void didMoveToSuperview() override;

private:
    struct Section {
        double header = 0;
        std::vector<double> heights;
        double footer = 0;
        // Placed: the section's top and the rows' tops (one more entry: the rows' end).
        double top = 0;
        std::vector<double> rowTops;
        long rows() const { return static_cast<long>(heights.size()); }
        double bottom() const { return rowTops.back() + footer; }
    };
    enum class Kind { Header, Footer };
    struct Update {
        enum Type { InsertRows, DeleteRows, ReloadRows, InsertSections, DeleteSections, ReloadSections } type;
        std::vector<IndexPath> rows;
        std::vector<long> sections;
    };

    void ensureLoaded();
    void measure();
    void placeSections();
    void enqueue(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
    void enqueueAll();
    std::shared_ptr<View> supplementary(Kind kind, long section);
    void applyUpdates(std::vector<Update> updates);
    void layoutTableHeaderFooter();
    std::pair<long, long> visibleRange(long section, double top, double bottom) const;
    void ensureSwipe();
    void handleSwipe(SwipeGestureRecognizer& swipe);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::vector<Section> sections_;
    bool loaded_ = false;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    ReusePool<TableViewCell> reusableCells_;
    ReusePool<TableViewHeaderFooterView> reusableHeaderFooters_;
    std::map<std::pair<Kind, long>, std::shared_ptr<View>> supplementaries_;
    std::set<IndexPath> selected_;
    std::shared_ptr<View> headerView_;
    std::shared_ptr<View> footerView_;
    std::shared_ptr<View> backgroundView_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    bool editing_ = false;
    int updateDepth_ = 0;
    std::vector<Update> pending_;
    std::optional<IndexPath> touched_;
    // A left swipe reveals a row's delete button; it runs alongside the scrolling pan.
    std::shared_ptr<SwipeGestureRecognizer> swipe_;
    std::shared_ptr<GestureRecognizerDelegate> swipeDelegate_;
};

} // namespace ui
