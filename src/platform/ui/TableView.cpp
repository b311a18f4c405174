/*
 * Keeps a table's sections, visible cells and selection in step with its data source, and attaches
 * its header, footer and background views. A full reload drops cells and selection and measures
 * everything again. Row and section edits are applied at once, or wait in pending_ until the
 * outermost endUpdates(). Either way they reach applyUpdates(), which measures the data again,
 * checks the new row counts against the edits and carries cells and selection to their new index
 * paths. The data must therefore already reflect an edit when it is applied.
 */
#include "ui/TableView.h"

#include "base/Log.h"

namespace ui {

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , sectionHeaderHeight(style == TableViewStyle::Plain ? 22 : 18)
    , sectionFooterHeight(style == TableViewStyle::Plain ? 22 : 18)
    , style_(style)
{
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white(1) : Color::rgb(239, 239, 244));
    alwaysBounceVertical = true;
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    delegate_ = delegate;
    // The base class is handed the same delegate; setting only delegate_ would leave it with the
    // previous one.
    ScrollView::setDelegate(delegate);
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    // Setting the same view again neither detaches nor re-adds it, but still reads its height
    // afresh.
    if (headerView_ && headerView_ != view)
        headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    headerHeight_ = headerView_ ? headerView_->frame().height() : 0;
    if (headerView_ && headerView_->superview().get() != this)
        addSubview(headerView_);
    // Before the first load there are no measured sections to place.
    if (loaded_)
        placeSections();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (footerView_ && footerView_ != view)
        footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    footerHeight_ = footerView_ ? footerView_->frame().height() : 0;
    if (footerView_ && footerView_->superview().get() != this)
        addSubview(footerView_);
    if (loaded_)
        placeSections();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// Data.

void TableView::ensureLoaded()
{
    if (!loaded_)
        reloadData();
}

void TableView::reloadData()
{
    // Set before measuring, so an ensureLoaded() reached in the meantime does not start a second
    // reload.
    loaded_ = true;
    enqueueAll();
    // Old index paths may name different rows after a reload, so they are dropped, not remapped.
    selected_.clear();
    touched_.reset();
    measure();
    setNeedsLayout();
    executeReloadDataHook();
}

long TableView::numberOfRowsInSection(long section) const
{
    // A section out of range counts as empty, so callers may pass an index path that no longer
    // exists.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return sections_[static_cast<size_t>(section)].rows();
}

long long TableView::totalDataCount() const
{
    long long total = 0;
    for (const auto& section : sections_)
        total += section.rows();
    return total;
}

void TableView::beginUpdates()
{
    ++updateDepth_;
}

void TableView::endUpdates()
{
    // An endUpdates() without a matching beginUpdates() is ignored, which keeps the depth from
    // going negative.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0) {
        // The batch is taken out of pending_ before it is applied, so the list is empty for the
        // next one.
        auto updates = std::move(pending_);
        pending_.clear();
        applyUpdates(std::move(updates));
    }
}

// Defines the edit methods: each wraps its values in one Update, stored in the rows or sections
// field, and queues it while a batch is open.
#define VELMORA_TABLE_UPDATE(name, kind, field, type)                                                        \
    void TableView::name(const std::vector<type>& values, TableViewRowAnimation)                             \
    {                                                                                                        \
        Update update{Update::kind, {}, {}};                                                                 \
        update.field = values;                                                                               \
        if (updateDepth_ > 0)                                                                                \
            pending_.push_back(std::move(update));                                                           \
        else                                                                                                 \
            applyUpdates({std::move(update)});                                                               \
    }

VELMORA_TABLE_UPDATE(insertRows, InsertRows, rows, IndexPath)
VELMORA_TABLE_UPDATE(deleteRows, DeleteRows, rows, IndexPath)
VELMORA_TABLE_UPDATE(reloadRows, ReloadRows, rows, IndexPath)
VELMORA_TABLE_UPDATE(insertSections, InsertSections, sections, long)
VELMORA_TABLE_UPDATE(deleteSections, DeleteSections, sections, long)
VELMORA_TABLE_UPDATE(reloadSections, ReloadSections, sections, long)
#undef VELMORA_TABLE_UPDATE

void TableView::applyUpdates(std::vector<Update> updates)
{
    if (!loaded_) {
        setNeedsLayout();
        return;
    }
    // Row counts must be copied before measure() replaces them; they are the base for the check
    // below.
    std::vector<long> before;
    for (const auto& section : sections_)
        before.push_back(section.rows());
    bool sectionsChanged = false;
    std::set<IndexPath> deleted, inserted, reloaded;
    for (const auto& u : updates) {
        switch (u.type) {
        case Update::InsertSections:
        case Update::DeleteSections:
        case Update::ReloadSections:
            // Section edits are not remapped: one of them makes the whole batch drop its cells and
            // selection, row edits included.
            sectionsChanged = true;
            break;
        case Update::InsertRows:
            inserted.insert(u.rows.begin(), u.rows.end());
            break;
        case Update::DeleteRows:
            deleted.insert(u.rows.begin(), u.rows.end());
            break;
        case Update::ReloadRows:
            reloaded.insert(u.rows.begin(), u.rows.end());
            break;
        }
    }
    measure();
    if (sectionsChanged) {
        enqueueAll();
        selected_.clear();
        setNeedsLayout();
        return;
    }
    if (before.size() != sections_.size()) {
        base::fault(
            "table update: ", sections_.size(), " sections after the update, ", before.size(), " before");
        enqueueAll();
        selected_.clear();
        setNeedsLayout();
        return;
    }
    for (size_t s = 0; s < before.size(); ++s) {
        // With 5 rows before, 2 inserted and 1 deleted, the section must now have 6.
        long expected = before[s];
        for (const auto& ip : inserted)
            expected += ip.section == static_cast<long>(s);
        for (const auto& ip : deleted)
            expected -= ip.section == static_cast<long>(s);
        if (expected != sections_[s].rows())
            base::fault("table update: section ", s, " has ", sections_[s].rows(),
                " rows after the update, expected ", expected);
    }
    // Deletions count in the old rows, insertions in the new ones.
    auto remap = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        // With row 1 deleted and rows 0 and 2 inserted, old row 3 first drops to 2, then rises to
        // 3 and 4. The insertions must be visited in ascending order, which the set gives, as each
        // compares with the row already shifted.
        if (deleted.count(ip))
            return std::nullopt;
        long row = ip.row;
        for (const auto& d : deleted)
            row -= d.section == ip.section && d.row < ip.row;
        for (const auto& i : inserted) {
            if (i.section == ip.section && i.row <= row)
                ++row;
        }
        if (row >= numberOfRowsInSection(ip.section))
            return std::nullopt;
        return IndexPath{ip.section, row};
    };
    // The map is rebuilt from a copy, since a moved cell's new key may still be another cell's old
    // one.
    auto cells = std::move(visible_);
    visible_.clear();
    for (const auto& [ip, cell] : cells) {
        auto moved = remap(ip);
        // Reloaded paths are matched in the old numbering. Their cells are given up, but their
        // selection is kept below.
        if (!moved || reloaded.count(ip))
            enqueue(ip, cell);
        else
            visible_[*moved] = cell;
    }
    std::set<IndexPath> selection;
    for (const auto& ip : selected_) {
        if (auto moved = remap(ip))
            selection.insert(*moved);
    }
    selected_ = std::move(selection);
    setNeedsLayout();
}

} // namespace ui
