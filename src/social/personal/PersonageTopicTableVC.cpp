/*
 * Shows a member's posts in a paged table under a friendship header. The paging description says
 * what to request, where to cache it and how to turn an item into a post; once startPaging has the
 * table, the table methods read only from the loaded rows. A row is a shared pointer, so height
 * and tap check both that the row exists and that it holds a post.
 */
#include "social/personal/PersonageTopicTableVC.h"

#include "posts/public/KRTiebaPostCell.h"
#include "social/personal/AddFriendView.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/net/ApiUrl.h"
#include "ui/Screen.h"
#include "uikit/screens/Rows.h"

PersonageTopicTableVC::PersonageTopicTableVC(std::string userId)
    : PersonageTableVC(std::move(userId), ui::TableViewStyle::Plain)
{
}

// The address is the same for all members, so the id is added to keep one member's cached page
// from showing on another's.
std::string PersonageTopicTableVC::urlCacherStr() const
{
    return ApiUrl::userPostsUrlStr() + "#uid:" + userId();
}

base::Json PersonageTopicTableVC::pageParameters(long begin) const
{
    return {{"uid", userId()}, {"begin", std::to_string(begin)}, {"plen", kPageLength}, {"need_flag", "true"},
        {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
}

PersonageTopicTableVC::Paging PersonageTopicTableVC::paging()
{
    // The parameters callback uses this tab directly and must not be called after the tab is gone.
    return {.action = ApiUrl::userPostsUrlStr(),
        .parameters = [this](long begin) { return pageParameters(begin); },
        .cacheKey = urlCacherStr(),
        // The bought mark comes from the store, for cached pages as for fresh ones.
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            return Post::getListPostByJson(item, 60);
        },
        .options = listCycleOptions()};
}

void PersonageTopicTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    auto table = tableView();
    // Registered before paging starts, so the cell class is known by the time rows can arrive.
    KRPostListCell::registerIn<KRTiebaPostCell>(*table, KRTiebaPostCell::kReuseIdentifier);
    startPaging(table);
    addFriendView_ = AddFriendView::make({0, 0, ui::Screen::main().bounds().width(), 0}, userId());
    addFriendView_->delegate = sharedAs<ui::TableViewController>();
    table->setTableHeaderView(addFriendView_);
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
}

long PersonageTopicTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double PersonageTopicTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto* post = rowAt(indexPath.row);
    // A missing row or an empty pointer takes no height.
    return post && *post ? KRTiebaPostCell::getCellHeightByPost(**post) : 0;
}

std::shared_ptr<ui::TableViewCell> PersonageTopicTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier, indexPath);
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    if (const auto* post = rowAt(indexPath.row))
        cell->setPost(*post);
    return cell;
}

void PersonageTopicTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Deselected first, so the highlight goes even when there is no post to open.
    tableView.deselectRow(indexPath, true);
    const auto* row = rowAt(indexPath.row);
    if (!row || !*row)
        return;
    const Post& post = **row;
    KRPostJumpTool::intoPage(post.postId, indexPath.row, {}, sharedController(), post.postUrl);
}
