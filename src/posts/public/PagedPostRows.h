#pragma once

#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/Rows.h"

#include "models/posts/Post.h"

#include "ui/TableView.h"

#include <memory>
#include <string>

// The rows of a screen that shows a paged list of posts, one a row in cells of class `Cell` (which
// size a row by its post and show one): what its table asks of them.
template <class Cell> class PagedPostRows : public PagedRows<std::shared_ptr<Post>> {
protected:
    long postRowCount() { return static_cast<long>(rows().size()); }
    // The height `Cell` gives the row's post; 0 past the list.
    double postRowHeight(long row) const
    {
        const auto* post = rowAt(row);
        return post ? Cell::getCellHeightByPost(**post) : 0;
    }
    // The row's cell showing its post (taken through the one list helper); null past the list.
    std::shared_ptr<Cell> postCell(ui::TableView& table, const std::string& identifier, const ui::IndexPath& indexPath)
    {
        const auto* post = rowAt(indexPath.row);
        if (!post)
            return nullptr;
        auto cell = ::dequeue<Cell>(table, identifier, indexPath);
        if (cell)
            cell->setPost(*post);
        return cell;
    }
};
