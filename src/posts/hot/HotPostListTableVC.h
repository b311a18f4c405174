#pragma once

#include "models/posts/Post.h"
#include "posts/public/ReplyManagerView.h"
#include "posts/public/ReportPost.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/refresh/PagedRows.h"
#include "web/routes/PostpageRoutes.h"

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/TableViewController.h"

#include <memory>
#include <string>
#include <vector>

// What the post lists of the hot pager share: 15 posts a page through the page loader, the last first
// page from the reply cache before the network answers, a row tap opening the post page (which writes
// its counts back into the row), and the praise, collect and report menu of a row. Rows are post-bar
// cells without their top band unless a list says otherwise.
class HotPostListTableVC : public ui::TableViewController,
                           public PostViewControllerDelegate,
                           public ReplyManagerViewDelegate,
                           public ReportPostDelegate,
                           public PagedRows<std::shared_ptr<Post>> {
public:
    explicit HotPostListTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    long selectedRow() const { return selectedRow_; }
    const std::shared_ptr<ReportPost>& report() const { return report_; }

    // The reply-cache key of the first page.
    virtual std::string urlCacherStr() const = 0;

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The row menu: a row's menu button carries its row as tag.
    void clickedManagerBtn(ui::Button& button);
    void replyManagerView(ReplyManagerView& view, const std::string& selectedButtonTitle) override;

    // The post page's write-back; an index outside the rows does nothing.
    void postViewController(ui::ViewController& page, long index, const Post& post) override;
    void postViewControllerDeleteWithIndex(ui::ViewController& page, long index) override;

protected:
    // The request of one page.
    virtual std::string action() const = 0;
    virtual base::Json parameters(long begin) const = 0;
    // "not_have" 1 leaves the footer saying all is loaded.
    virtual bool showsNoMoreData() const { return false; }
    virtual void registerCells(ui::TableView& tableView);
    virtual double rowHeight(const Post& post) const;
    virtual std::shared_ptr<ui::TableViewCell> cellForPost(
        ui::TableView& tableView, const std::shared_ptr<Post>& post, long row);
    // Opens the row's post.
    virtual void openPost(const std::shared_ptr<Post>& post, long row) = 0;

    std::shared_ptr<HotPostListTableVC> self();
    // The post of a row, or null outside the rows.
    std::shared_ptr<Post> postAt(long row) const;

private:
    Paging paging() override;
    void toast(const std::string& text);

    long selectedRow_ = 0;
    std::shared_ptr<ReportPost> report_;
};
