#pragma once

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewDataSource.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TableView;
class TableViewCell;
class View;

// Heights below 0 mean "not answered": the table's own rowHeight, sectionHeaderHeight or
// sectionFooterHeight applies.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
    virtual double heightForHeaderInSection(TableView&, long /*section*/) { return -1; }
    virtual double heightForFooterInSection(TableView&, long /*section*/) { return -1; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Another row to select, or nullopt to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return "Delete";
    }
    // The detail button of a DetailButton or DetailDisclosureButton accessory was tapped.
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) { }
};

} // namespace ui
