#pragma once

#include "uikit/refresh/PagedRows.h"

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
    // The row's cell showing its post; null past the list or when `identifier` gives another kind.
    std::shared_ptr<Cell> postCell(ui::TableView& table, const std::string& identifier, const ui::IndexPath& indexPath)
    {
        const auto* post = rowAt(indexPath.row);
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier, indexPath));
        if (!cell || !post)
            return nullptr;
        cell->setPost(*post);
        return cell;
    }
};
