/*
 * Holds what the hot post lists share: paging, rows, the menu behind a row's button, and updates
 * sent back by an opened post. Subclasses supply the action, parameters, cache key and opening of
 * a post, and may replace the row type through registerCells, rowHeight and cellForPost, which
 * have to agree with one another. Rows are looked up through postAt, which gives null when there
 * is no post. The menu works in two steps joined by selectedRow_: clickedManagerBtn stores the
 * row, replyManagerView acts on it.
 */
#include "posts/hot/HotPostListTableVC.h"

#include "models/posts/KRCollection.h"
#include "models/posts/KRPraise.h"
#include "models/posts/PostActions.h"
#include "posts/public/KRTiebaPostCell.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/Rows.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// The width below which a list picture is dropped.
constexpr float kSmallPictureWidth = 60;

} // namespace

HotPostListTableVC::HotPostListTableVC(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

std::shared_ptr<HotPostListTableVC> HotPostListTableVC::self()
{
    return sharedAs<HotPostListTableVC>();
}

// Action and cache key are read once here, while parameters is called through the lambda with the
// offset of the page wanted.
HotPostListTableVC::Paging HotPostListTableVC::paging()
{
    return {.action = action(),
        .parameters = [this](long begin) { return parameters(begin); },
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            return Post::getListPostByJson(item, kSmallPictureWidth);
        },
        .options = {.showsNoMoreData = showsNoMoreData()}};
}

void HotPostListTableVC::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // Comes before startPaging because a stored page can show rows at once, and subclasses may
    // settle their row type here.
    registerCells(*table);
    startPaging(table);
}

long HotPostListTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The stored first page shows until the network answers.
    return static_cast<long>(rows().size());
}

// A row without a post gets height 0, matching the base class's cell that cellForRowAtIndexPath
// returns for it.
double HotPostListTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto post = postAt(indexPath.row);
    return post ? rowHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> HotPostListTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto post = postAt(indexPath.row);
    if (!post)
        return ui::TableViewController::cellForRowAtIndexPath(tableView, indexPath);
    return cellForPost(tableView, post, indexPath.row);
}

void HotPostListTableVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto post = postAt(indexPath.row))
        openPost(post, indexPath.row);
}

void HotPostListTableVC::registerCells(ui::TableView& tableView)
{
    KRPostListCell::registerIn<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier);
}

double HotPostListTableVC::rowHeight(const Post& post) const
{
    return KRTiebaPostCell::getCellHeightByPost(post);
}

std::shared_ptr<ui::TableViewCell> HotPostListTableVC::cellForPost(
    ui::TableView& tableView, const std::shared_ptr<Post>& post, long)
{
    auto cell = dequeue<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier, {});
    if (!cell)
        return nullptr;
    cell->configure({post});
    return cell;
}

// Turns rowAt's pointer to a list entry into a shared pointer, so the post stays alive for the
// caller even if the list changes.
std::shared_ptr<Post> HotPostListTableVC::postAt(long row) const
{
    const auto* post = rowAt(row);
    return post ? *post : nullptr;
}

void HotPostListTableVC::clickedManagerBtn(ui::Button& button)
{
    // Remembered because the menu later reports just the chosen title, not the row.
    selectedRow_ = button.tag();
    auto superview = button.superview();
    auto window = ui::Application::shared().keyWindow();
    if (!superview || !window)
        return;
    // c is the button's centre within its superview, s the superview's corner in the window. With
    // c = (280, 20), s = (0, 300) and h = 120, the origin is (290, 240 + 280 - 53) = (290, 467).
    const ui::Point c = button.center();
    const ui::Point s = superview->convertPointTo({0, 0}, window.get());
    const double h = superview->bounds().height();
    const ui::Point origin{c.x - s.x + 10, 2 * h - (c.y - s.y) - 53};
    // replyManagerView compares the chosen title with these same localized strings, so a title
    // changed here must be changed there too.
    auto menu = std::make_shared<ReplyManagerView>(
        std::vector<std::string>{QLLocalizable::localizedString("赞"), QLLocalizable::localizedString("收藏"),
            QLLocalizable::localizedString("举报")},
        self(), origin);
    menu->show();
}

void HotPostListTableVC::replyManagerView(ReplyManagerView&, const std::string& selectedButtonTitle)
{
    // Looked up again at the time of choice, since the list may have been reloaded or shortened
    // while the menu was open; a missing row ends it quietly.
    auto post = postAt(selectedRow_);
    if (!post)
        return;
    if (selectedButtonTitle == QLLocalizable::localizedString("赞")) {
        postactions::send(requestScope(),
            KRPraise::Praise{post->postId, post->uid, BrintUtil::getUdidStr(), 1},
            [this](const ActionResult<std::string>& result) {
                toast(postactions::toldText<KRPraise::Praise>(result));
            });
    } else if (selectedButtonTitle == QLLocalizable::localizedString("收藏")) {
        postactions::send(requestScope(),
            KRCollection::Collect{post->postId, post->uid, BrintUtil::getUdidStr(), 1},
            [this](const ActionResult<std::string>& result) {
                toast(postactions::toldText<KRCollection::Collect>(result));
            });
    } else if (selectedButtonTitle == QLLocalizable::localizedString("举报")) {
        // Kept in a member so that the report outlives this call; starting another one replaces
        // it.
        report_ = std::make_shared<ReportPost>(post->postId, post->uid, "1", self());
        report_->startReport();
    }
}

void HotPostListTableVC::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, sharedController());
}

// Copies the counts from the opened post's screen into the list's own post, so the row is right
// without asking the network. index is the row given when the post was opened.
void HotPostListTableVC::postViewController(ui::ViewController&, long index, const Post& post)
{
    auto row = postAt(index);
    if (!row)
        return;
    row->readNum = post.readNum;
    row->zan = post.zan;
    row->replyNum = post.replyNum;
    tableView()->reloadData();
}

void HotPostListTableVC::postViewControllerDeleteWithIndex(ui::ViewController&, long index)
{
    // The check comes first because erasing past the end is undefined behaviour.
    if (!postAt(index))
        return;
    mutableRows().erase(mutableRows().begin() + index);
    // The rows below have moved up by one, so they are filled again, which also renews the row
    // numbers kept in button tags.
    tableView()->reloadData();
}
