#pragma once

#include "base/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KRPost;
class KRPostReplyCell;
class KRPostReplyCellDelegate;
class KRPostSubReplyCellDelegate;
class KRSubReply;
class PageLoader;
class PostPageHost;
namespace ui {
class Button;
struct IndexPath;
class TableView;
class TableViewCell;
class View;
} // namespace ui

// What the reply list asks of its page beyond the common host.
class PostReplyListPage {
public:
    // The page's table, whose section 1 the list fills.
    virtual std::shared_ptr<ui::TableView> repliesTable() const = 0;
    // The share row is hidden: the first reply row draws the line above it.
    virtual bool repliesShareHidden() const = 0;
    // What the rows' taps go to.
    virtual std::shared_ptr<KRPostReplyCellDelegate> repliesRowDelegate() = 0;
    virtual std::shared_ptr<KRPostSubReplyCellDelegate> repliesSubRowDelegate() = 0;
    // The empty list's prompt and the section header's order button.
    virtual void repliesPromptTapped() = 0;
    virtual void repliesOrderTapped() = 0;

protected:
    ~PostReplyListPage() = default;
};

// The post page's replies: the flat list of rows (each reply's row, then its sub-replies' rows) in the
// table's section 1, their pages through the page loader in either order, and their floors. The first
// page comes with the post; the next pages come from the footer, or are asked by the page itself after
// the member's own reply (a failure then says so in a toast).
class PostReplyList {
public:
    using ReplyList = std::vector<std::shared_ptr<KRPost>>;

    PostReplyList(PostPageHost& host, PostReplyListPage& page);
    PostReplyList(const PostReplyList&) = delete;
    PostReplyList& operator=(const PostReplyList&) = delete;
    ~PostReplyList();

    // Newest first.
    bool pullOrder = false;
    // The next page taken says the order switched.
    bool pullOrderShowHud = false;
    // The next page taken selects the first reply row.
    bool sortNow = false;
    // Replies the member added on this page.
    int32_t replyNum = 0;
    // The post's reply count at load.
    int32_t totalReply = 0;

    ReplyList& rows() { return rows_; }
    const ReplyList& rows() const { return rows_; }

    // Installs the pull-up footer on the page's table.
    void attach();
    // Asks for the next page for the page itself (no footer turning).
    void requestNext();
    // Takes `reply` as the answer to such a next page (benchmarks).
    void handleReply(const base::Json& reply);
    // The rows of a first page that came with the post: a page still on its way is dropped.
    void replaceRows(ReplyList rows);
    // Empties the list for a new first page.
    void clear();
    // Flips the order and asks the first page of the other order.
    void switchOrder();
    // The member replied: the newest-first list starts again; either order asks for what follows.
    void memberReplied();
    void removeReplyAt(long index);
    void insertSubReplyAt(const base::Json& record, long index);
    void gotoRow(long row, long section);

    // Section 1 of the page's table.
    long rowCount() const { return static_cast<long>(rows_.size()); }
    std::shared_ptr<ui::TableViewCell> cell(ui::TableView& tableView, const ui::IndexPath& indexPath);
    double rowHeight(long row) const;
    double footerHeight() const { return replyFooterHeight(rows_); }
    std::shared_ptr<ui::View> sectionHeader();
    std::shared_ptr<ui::View> sectionFooter();
    // The section footer, made on first read.
    const std::shared_ptr<ui::View>& emptyView();
    std::shared_ptr<ui::Button> emptyBtn() const { return emptyBtn_.lock(); }
    std::shared_ptr<KRPostReplyCell> replyCell() const { return replyCell_.lock(); }

    // A reply's own row (exactly a reply), not one of its sub-replies.
    static bool isReplyRow(const std::shared_ptr<KRPost>& row);
    // The list operations alone, for the page and for whoever holds such a list.
    static void appendReplyPage(ReplyList& list, const base::Json& items);
    static void removeReply(ReplyList& list, long index);
    static void insertSubReply(ReplyList& list, const base::Json& record, long index);
    // "begin" of the next page.
    static std::string nextBegin(const ReplyList& list);
    // A sub-reply's display line and size.
    static void measureSubReply(KRSubReply& subReply);
    // The height of section 1's footer for these rows.
    static double replyFooterHeight(const ReplyList& list);

private:
    PageLoader& loader();
    // A page was heard: the jump and toast an order switch asked for, or the toast of a failure.
    void pageHeard(bool succeeded);

    PostPageHost& host_;
    PostReplyListPage& page_;
    ReplyList rows_;
    std::unique_ptr<PageLoader> loader_;
    std::shared_ptr<ui::View> emptyView_;
    std::weak_ptr<ui::Button> emptyBtn_;
    std::weak_ptr<KRPostReplyCell> replyCell_;
};
