/*
 * Shows the paged list of activity posts and answers taps on a card and on its manager button. The
 * base class does the paging and supplies the row counts, heights and cells; paging() gives it the
 * request, the cache key and the way to read a post. A card tap opens the post, while the manager
 * button remembers its row in selectedRow_ and shows a menu, whose answer comes back later through
 * replyManagerView and acts on the post found at that row.
 */
#include "discover/entries/HotActivityPindaoTableVC2.h"

#include "discover/entries/HotActivityPindaoTableCell3.h"
#include "models/posts/KRCollection.h"
#include "models/posts/KRPraise.h"
#include "models/posts/PostActions.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "kits/RefreshControl.h"
#include "ui/Application.h"
#include "ui/Window.h"

std::shared_ptr<HotActivityPindaoTableVC2> HotActivityPindaoTableVC2::self()
{
    return sharedAs<HotActivityPindaoTableVC2>();
}

std::string HotActivityPindaoTableVC2::urlCacherStr()
{
    // The kind is part of the key because it is also a request parameter: lists asked for with
    // different kinds must not share a cache entry.
    return ApiUrl::hotActivityUrlStr() + "#tvx_kind:" + base::Bundle::main().infoString("app_kind");
}

HotActivityPindaoTableVC2::Paging HotActivityPindaoTableVC2::paging()
{
    PageLoader::Options options;
    options.showsNoMoreData = true;
    options.backFooter = true;
    options.listKey = "plist";
    options.failureCaptionState = kits::RefreshState::WillRefresh;
    return {.action = ApiUrl::hotActivityUrlStr(),
        .parameters =
            [](long begin) {
                // `begin` is the position asked for and goes out as text, like the page size of
                // 15.
                return base::Json{{"tvx_kind", base::Bundle::main().infoString("app_kind")},
                    {"index", std::to_string(begin)}, {"size", "15"}, {"need_img", "yes"},
                    {"need_imgs", "yes"}, {"need_whs", "yes"}};
            },
        .cacheKey = urlCacherStr(),
        // Every picture kept: the card shows the first.
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            return Post::getListPostByJson(item, 0);
        },
        .options = std::move(options)};
}

void HotActivityPindaoTableVC2::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    KRPostListCell::registerIn<HotActivityPindaoTableCell3>(
        *table, HotActivityPindaoTableCell3::kReuseIdentifier);
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // Read here and again in viewWillAppear, so the flag has to have its final value before the
    // view loads; otherwise the second check would concern a button that was not installed.
    if (showLeftMsgBtn_)
        msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
        });
    // Started last, when the cell class is registered and the table is set up for the rows that
    // paging brings.
    startPaging(table);
}

void HotActivityPindaoTableVC2::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    if (showLeftMsgBtn_)
        HNPMsgLeftTopBtn::screenWillAppear(*this);
}

long HotActivityPindaoTableVC2::numberOfRowsInSection(ui::TableView&, long)
{
    return postRowCount();
}

double HotActivityPindaoTableVC2::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return postRowHeight(indexPath.row);
}

std::shared_ptr<ui::TableViewCell> HotActivityPindaoTableVC2::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = postCell(tableView, HotActivityPindaoTableCell3::kReuseIdentifier, indexPath);
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    // The card writes its texts and frames in layoutSubviews. Without this request a reused cell
    // of unchanged size could keep showing the previous post.
    cell->setNeedsLayout();
    return cell;
}

void HotActivityPindaoTableVC2::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A row without a post gives null, and the tap is then ignored.
    const auto* post = rowAt(indexPath.row);
    if (post)
        KRPostJumpTool::intoPage((*post)->postId, indexPath.row, {}, sharedController(), (*post)->postUrl);
}

void HotActivityPindaoTableVC2::clickedManagerBtn(ui::Button& button)
{
    // The button's tag carries the row number. It is stored because the menu reports just the
    // chosen title, not the row it was opened for.
    selectedRow_ = button.tag();
    auto superview = button.superview();
    auto window = ui::Application::shared().keyWindow();
    if (!superview || !window)
        return;
    const ui::Point c = button.center();
    // The superview's origin in window coordinates. In the menu's y below, subtracting (c.y - s.y)
    // adds this offset: with s.y = 200, a height of 40 and c.y = 20, y is 80 + 180 - 53 = 207.
    const ui::Point s = superview->convertPointTo({0, 0}, window.get());
    const double h = superview->bounds().height();
    auto menu = std::make_shared<ReplyManagerView>(
        std::vector<std::string>{QLLocalizable::localizedString("赞"), QLLocalizable::localizedString("收藏"),
            QLLocalizable::localizedString("举报")},
        self(), ui::Point{c.x - s.x + 10, 2 * h - (c.y - s.y) - 53});
    menu->show();
}

void HotActivityPindaoTableVC2::replyManagerView(ReplyManagerView&, const std::string& selectedButtonTitle)
{
    // The row is looked up again when the menu answers, as the list may have changed since it
    // opened; if there is no such row, nothing is sent.
    const auto* row = rowAt(selectedRow_);
    if (!row)
        return;
    // Holds the post itself, since `row` points into the list and would dangle if the list were
    // replaced.
    const std::shared_ptr<Post> post = *row;
    // The choices are told apart by their localized titles, so these keys have to stay the same as
    // those given to the menu in clickedManagerBtn.
    if (selectedButtonTitle == QLLocalizable::localizedString("赞")) {
        postactions::send(requestScope(),
            KRPraise::Praise{post->postId, post->uid, BrintUtil::getUdidStr(), 1},
            [this](const ActionResult<std::string>& result) {
                // Success and failure take the same path: toldText turns either result into the
                // text shown.
                Praise::hudShowTextOnly(postactions::toldText<KRPraise::Praise>(result), sharedController());
            });
    } else if (selectedButtonTitle == QLLocalizable::localizedString("收藏")) {
        postactions::send(requestScope(),
            KRCollection::Collect{post->postId, post->uid, BrintUtil::getUdidStr(), 1},
            [this](const ActionResult<std::string>& result) {
                Praise::hudShowTextOnly(
                    postactions::toldText<KRCollection::Collect>(result), sharedController());
            });
    } else if (selectedButtonTitle == QLLocalizable::localizedString("举报")) {
        // Kept in a member so that the report outlives this call; a later report replaces it.
        report_ = std::make_shared<ReportPost>(post->postId, post->uid, "1", self());
        report_->startReport();
    }
}
