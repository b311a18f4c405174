#pragma once

#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostSubReplyCell.h"
#include "postpage/public/SubReplyDelegate.h"
#include "posts/public/ReplyManagerView.h"
#include "uikit/controls/PostManagerView.h"

#include "base/Json.h"
#include "ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KRPost;
class KRReply;
class KRSubReply;
class PageLoader;
class PostPageHost;
class PostPageTaps;
class PostReplyBox;
namespace ui {
class Button;
class GestureRecognizer;
struct IndexPath;
class LongPressGestureRecognizer;
class TableView;
class TableViewCell;
class View;
} // namespace ui

// The post page's replies: the flat list of rows (each reply's row, then its sub-replies' rows) in the
// table's section 1, their pages through the page loader in either order, and their floors. The first
// page comes with the post; the next pages come from the footer, or are asked by the page itself after
// the member's own reply (a failure then says so in a toast). The rows answer to it: their taps,
// praises and menus, the long press and its menu, the deletion alert and answers to a reply
// (PostReplyActions.cpp); their pictures, people and links go on to the page's taps.
class PostReplyList : public KRPostReplyCellDelegate,
                      public KRPostSubReplyCellDelegate,
                      public ReplyManagerViewDelegate,
                      public PostManagerViewDelegate,
                      public ui::AlertViewDelegate,
                      public SubReplyDelegate {
public:
    using ReplyList = std::vector<std::shared_ptr<KRPost>>;
    static constexpr long kDeleteReplyAlertTag = 2;
    // The long-press menu of a reply row.
    static constexpr long kLongPressMenuTag = 1542999;

    // A reply's answer opens the reply box; the rows' pictures, people and links go to the taps.
    PostReplyList(PostPageHost& host, PostReplyBox& box, PostPageTaps& taps);
    PostReplyList(const PostReplyList&) = delete;
    PostReplyList& operator=(const PostReplyList&) = delete;
    ~PostReplyList() override;

    // Newest first.
    bool newestFirst() const { return pullOrder_; }
    // The row the last tap, menu or answer is about.
    int32_t currentRow() const { return currentRow_; }
    // A long press may open its menu: not while one is open.
    bool longPressReady() const { return clicked_; }
    // The next page taken says the order switched, or selects the first reply row.
    bool orderSwitchToastPending() const { return pullOrderShowHud_; }
    bool selectsFirstOnNextPage() const { return sortNow_; }
    // The post's reply count at load.
    int32_t totalReply() const { return totalReply_; }
    // The reply count the bar shows: the post's (or the count at load) and the member's own since.
    int32_t shownReplyCount() const;

    ReplyList& rows() { return rows_; }
    const ReplyList& rows() const { return rows_; }

    // Installs the pull-up footer on the page's table.
    void attach();
    // Asks for the next page for the page itself (no footer turning).
    void requestNext();
    // Takes `reply` as the answer to such a next page (tests and benchmarks).
    void handleReplyForTesting(const base::Json& reply);
    // The rows of a first page that came with the post, and the post's reply count then: a page still
    // on its way is dropped.
    void replaceRows(ReplyList rows, int32_t totalReply);
    // Empties the list for a new first page.
    void clear();
    // Flips the order and asks the first page of the other order.
    void switchOrder();
    // The member's reply went through: it counts, the newest-first list starts again; either order
    // asks for what follows.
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

    // ---- The rows' actions ----
    // Installs the long press on the page's table; it opens the long-press menu once loaded.
    void attachLongPress();
    // A tap on section 1's row: the reply it belongs to is answered.
    void rowSelected(long row);
    void gestureLongPress(ui::GestureRecognizer& recognizer);
    // The reply row's menu button: delete (for whom may), collect, answer.
    void layerClicked(ui::Button& button, long row);
    void praiseBtnClicked(ui::Button& button, long row);
    void replyManagerView(ReplyManagerView& view, const std::string& selectedButtonTitle) override;
    void showReplyPopView();
    void toPostReplyViewControllerByReplyId(const std::string& replyId, long index, const std::string& name);
    void delReply();
    // The long-press menu: copy and delete.
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void setLongClickGesture() override;
    // The deletion's confirmation.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    // An answer to the reply at `index` went out: the reply loads again with it.
    void subReplySuccessWithIndex(int32_t index, const std::string& content) override;
    bool respondsToSubReplySuccessWithIndex() const override { return true; }

    void postReplyCellShouldRefresh(KRPostReplyCell& cell) override;
    void postReplyCellClickedImageView(
        KRPostReplyCell& cell, ui::ImageView& imageView, const std::string& imageID) override;
    void postReplyCellClickedReplyManagerButton(KRPostReplyCell& cell, ui::Button& button, int row) override;
    void postReplyCellClickedPraiseButton(KRPostReplyCell& cell, ui::Button& button, int row) override;
    void postReplyCellClickedHeadPortrait(KRPostReplyCell& cell, long uid, long imageID) override;
    void postReplyCellTextTouchEndRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTextTouchEndRun() const override { return true; }
    void postSubReplyCellTouchEndRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTouchEndRun() const override { return true; }

    // A reply's own row (exactly a reply), not one of its sub-replies.
    static bool isReplyRow(const std::shared_ptr<KRPost>& row);
    // The list operations alone, for the page and for whoever holds such a list.
    // `author`: the post's author id, whose sub-replies carry the author's mark.
    static void appendReplyPage(ReplyList& list, const base::Json& items, const std::string& author = {});
    static void removeReply(ReplyList& list, long index);
    static void insertSubReply(
        ReplyList& list, const base::Json& record, long index, const std::string& author = {});
    // "begin" of the next page.
    static std::string nextBegin(const ReplyList& list);
    // Puts the author's mark behind the name of a sub-reply by the post's author; true when it was
    // added now.
    static bool markAuthor(KRSubReply& subReply, const std::string& author);
    // A sub-reply's size: its line as its row shows it.
    static void measureSubReply(KRSubReply& subReply);
    // The height of section 1's footer for these rows.
    static double replyFooterHeight(const ReplyList& list);

private:
    PageLoader& loader();
    // The post's author id, "" before the post is known.
    std::string postAuthor() const;
    // A page was heard: the jump and toast an order switch asked for, or the toast of a failure.
    void pageHeard(bool succeeded);

    // This part as its page's reference keeps it, for the rows' and menus' weak delegates.
    std::shared_ptr<PostReplyList> shared();
    // The reply row at `row`, or null for a sub-reply row or a row out of the list.
    std::shared_ptr<KRReply> replyAtRow(long row) const;
    // Where `reply` is now, or -1 when it left the list.
    long rowOfReply(const std::shared_ptr<KRReply>& reply) const;
    // Whether `button` still shows `reply` (its reply row may have been reused meanwhile).
    static bool buttonShowsReply(const ui::View& button, const std::shared_ptr<KRReply>& reply);

    PostPageHost& host_;
    PostReplyBox& box_;
    bool pullOrder_ = false;
    // The next page taken says the order switched.
    bool pullOrderShowHud_ = false;
    // The next page taken selects the first reply row.
    bool sortNow_ = false;
    int32_t currentRow_ = 0;
    bool clicked_ = false;
    // Replies the member added on this page.
    int32_t replyNum_ = 0;
    int32_t totalReply_ = 0;
    PostPageTaps& taps_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    ReplyList rows_;
    std::unique_ptr<PageLoader> loader_;
    std::shared_ptr<ui::View> emptyView_;
    std::weak_ptr<ui::Button> emptyBtn_;
    std::weak_ptr<KRPostReplyCell> replyCell_;
};
