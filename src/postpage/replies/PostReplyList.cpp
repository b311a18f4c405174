/*
 * Turns pages of reply JSON into one flat vector of measured rows and serves those rows to the
 * table's reply section as cells, heights, header and footer. The loader hands over one JSON
 * object at a time, appendReplyPage parses and measures it, and cell() and rowHeight() later read
 * the stored row by index. A row's place is kept in its range: location is the ordinal of its
 * reply, length is 0 for the reply's own row and counts from 1 for its sub-replies. Paging,
 * removal and insertion rest on these ordinals having no gaps. An order switch leaves flags behind
 * that pageHeard acts on when the next answer comes.
 */
#include "postpage/replies/PostReplyList.h"

#include "postpage/page/PostPageHost.h"
#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostSubReplyCell.h"
#include "postpage/public/PostInfoActions.h"
#include "postpage/replies/PostReplyBox.h"

#include "models/replies/KRReply.h"
#include "models/posts/Post.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRCoreTextView.h"
#include "richtext/public/KRRichTextView.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "kits/RefreshControl.h"
#include "ui/Screen.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/Rows.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kSectionHeaderHeight = 35;
// The room the empty-list prompt needs; replyFooterHeight subtracts a lone reply's height from it.
constexpr double kEmptyFooterHeight = 100;
// Returned where a footer should take no visible room, so that the height stays above zero.
constexpr double kNoHeight = 0.01;
// The post author's mark after a name in a sub-reply line: a face code the line draws as a badge.
constexpr const char* kAuthorMark = "[f107] ";

double screenWidth()
{
    return ui::Screen::main().size().width;
}

// 15 points on screens wider than 400, 14 at 400 and below. appendReplyPage measures the text with
// this font, so a stored height belongs to this size.
gfx::Font replyFont()
{
    return gfx::Font::systemFont(screenWidth() > 400 ? 15 : 14);
}

} // namespace

// Asks for the exact type, so a class derived from KRReply would answer false, as a null row does.
// cell() and rowHeight() cast every other row to KRSubReply without a check, which is why a list
// may hold just these two kinds.
bool PostReplyList::isReplyRow(const std::shared_ptr<KRPost>& row)
{
    // Through the raw pointer: typeid of a dereferenced smart pointer warns of side effects.
    const KRPost* item = row.get();
    // The null test comes first because typeid on a dereferenced null pointer throws.
    return item && typeid(*item) == typeid(KRReply);
}

PostReplyList::PostReplyList(PostPageHost& host, PostReplyBox& box, PostPageTaps& taps)
    : host_(host)
    , box_(box)
    , taps_(taps)
{
}

PostReplyList::~PostReplyList() = default;

// Builds the loader on first use and returns the same one afterwards. The callbacks keep a plain
// this, which holds because the list owns the loader. The action picked here follows the order at
// that moment; requestNext brings it up to date after a flip.
PageLoader& PostReplyList::loader()
{
    if (loader_)
        return *loader_;
    PageLoader::Rows rows{[this] { return static_cast<long>(rows_.size()); }, [this] { rows_.clear(); },
        [this](const base::Json& item) {
            // One object at a time: the rows' floors follow on from the rows held.
            base::Json record = item;
            // The item arrives const and the voice tag is rewritten in place, hence the copy.
            postactions::rewriteVoiceTag(record);
            // The object is wrapped in an array of one because appendReplyPage takes a page. The
            // author is read anew for each item, so a post that became known after the loader was
            // made still counts.
            appendReplyPage(rows_, base::Json::array({std::move(record)}), postAuthor());
        },
        [this] { return std::stol(nextBegin(rows_)); }};
    // A page shorter than asked, an empty one or a "not_have" reply is the last: the footer says all is
    // loaded.
    PageLoaderOptions options{.showsNoMoreData = true,
        .showsPlaceholder = false,
        // The table's pull-down loads the post, which brings the first page.
        .usesHeader = false,
        .backFooter = true,
        .failureCaptionState = kits::RefreshState::WillRefresh,
        .emptyPageEndsList = true,
        .shortPage = PageLoaderOptions::ShortPage::EndsList,
        .onReply = [this](const base::Json&, bool succeeded) { pageHeard(succeeded); },
        .onUnshownFailure =
            [this](const base::Json&) {
                Praise::hudShowTextOnly(QLLocalizable::localizedString(PageLoader::kFailureCaption),
                    host_.hostController().view());
            }};
    loader_ = std::make_unique<PageLoader>(
        pullOrder_ ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(),
        [this](long begin) {
            // The post id is read when a request is built, not when the loader is made.
            return base::Json{{"post_id", host_.hostPostId()}, {"begin", std::to_string(begin)},
                {"len", "10"}, {"need_imgs", "yes"}};
        },
        "", std::move(rows), std::move(options));
    return *loader_;
}

// Without a table nothing happens, and the loader is not made yet either.
void PostReplyList::attach()
{
    if (auto table = host_.hostTable())
        loader().attach(table);
}

void PostReplyList::requestNext()
{
    // The order may have been set straight on the list.
    const std::string action = pullOrder_ ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr();
    // The loader keeps the action it was given last, so a flip of pullOrder_ reaches it only here,
    // before the page is asked for.
    if (loader().action() != action)
        loader().setAction(action);
    loader().askNext();
}

void PostReplyList::handleReplyForTesting(const base::Json& reply)
{
    loader().handleReplyForTesting(reply, false);
}

// The two flags end differently. The jump is given up on any answer, while the toast flag outlives
// a failure and is used by the next page that succeeds.
void PostReplyList::pageHeard(bool succeeded)
{
    // Any answer ends the jump an order switch asked for.
    const bool selectFirst = sortNow_;
    sortNow_ = false;
    if (!succeeded)
        return;
    // With no rows in the table gotoRow drops this, so an empty first page is no special case.
    if (selectFirst)
        gotoRow(0, 1);
    if (pullOrderShowHud_) {
        Praise::hudShowTextOnly(
            QLLocalizable::localizedString("切换倒序成功"), host_.hostController().view());
        pullOrderShowHud_ = false;
    }
}

void PostReplyList::replaceRows(ReplyList rows, int32_t totalReply)
{
    loader().rowsReplaced();
    rows_ = std::move(rows);
    totalReply_ = totalReply;
}

// While the post is unknown the count given to replaceRows stands in for its own. A post with 12
// replies and 2 added by the member shows 14.
int32_t PostReplyList::shownReplyCount() const
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    return replyNum_ + (post ? post->replyNum : totalReply_);
}

// With no rows left nextBegin gives "0", so the next request starts at the first page again.
void PostReplyList::clear()
{
    rows_.clear();
    loader().rowsReplaced();
}

// The toast flag takes the new order's value: switching to newest first asks for the toast, and
// switching back drops one still waiting. The list is emptied before the request because "begin"
// is worked out from the rows held, and sortNow_ is set before it so that the answer finds the
// flag.
void PostReplyList::switchOrder()
{
    pullOrder_ = !pullOrder_;
    pullOrderShowHud_ = pullOrder_;
    clear();
    sortNow_ = true;
    requestNext();
}

// Newest first, the new reply belongs at the top and would shift the ordinals of all rows held, so
// the list starts over. Oldest first, the rows stay valid and the request goes on from the last
// reply held.
void PostReplyList::memberReplied()
{
    ++replyNum_;
    if (pullOrder_) {
        clear();
        sortNow_ = true;
    }
    requestNext();
}

void PostReplyList::removeReplyAt(long index)
{
    removeReply(rows_, index);
}

void PostReplyList::insertSubReplyAt(const base::Json& record, long index)
{
    insertSubReply(rows_, record, index, postAuthor());
}

std::string PostReplyList::postAuthor() const
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    return post ? post->uid : std::string();
}

// Checks against what the table reports now rather than against rows_, so a row the table has not
// taken in yet is not selected. The section is tested before its rows are counted.
void PostReplyList::gotoRow(long row, long section)
{
    const auto tableView = host_.hostTable();
    if (!tableView || section >= tableView->numberOfSections() || row < 0
        || row >= tableView->numberOfRowsInSection(section))
        return;
    tableView->selectRow(ui::IndexPath::forRow(row, section), true, ui::TableViewScrollPosition::None);
}

// Parses and measures a whole page before adding it to the list. Items that are not objects are
// skipped, and anything but an array leaves the list as it is. On a screen 375 wide the text is
// measured in 14 points at a width of 375 - 72 = 303.
void PostReplyList::appendReplyPage(ReplyList& list, const base::Json& items, const std::string& author)
{
    if (!items.is_array())
        return;
    const gfx::Font font = replyFont();
    const float width = static_cast<float>(screenWidth() - 72);
    std::vector<std::shared_ptr<KRReply>> page;
    page.reserve(items.size());
    for (const auto& item : items) {
        if (!item.is_object())
            continue;
        auto reply = KRReply::replyFromJson(item);
        // The order of these three steps matters: the content is split into matches, the matches
        // get their heights from the font and picture sizes, and the row's height is then taken
        // from them.
        reply->regularMatchArray = KRCoreTextRegularMatch::arrayFromString(reply->content.value_or(""));
        KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(reply->regularMatchArray,
            KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(reply->imageWHs), font, 6, width);
        reply->rect = {0, 0, 0, KRCoreTextView::heightFromRegularMatchArray(reply->regularMatchArray)};
        if (reply->subReplys)
            for (const auto& sub : *reply->subReplys) {
                // The mark lengthens the line, so it has to be in place before the line is
                // measured.
                markAuthor(*sub, author);
                measureSubReply(*sub);
            }
        page.push_back(std::move(reply));
    }
    KRReply::appendToFlatList(list, page);
}

// Adds the mark at most once, so cell() can call this each time a row is shown. An empty author
// matches nobody. The combined line is rebuilt because it holds the name too: "Ann" saying "hi"
// becomes "Ann[f107]  : hi  " followed by the creation time.
bool PostReplyList::markAuthor(KRSubReply& subReply, const std::string& author)
{
    if (author.empty() || std::to_string(subReply.uid) != author
        || subReply.userName.value_or("").find(kAuthorMark) != std::string::npos)
        return false;
    subReply.userName = subReply.userName.value_or("") + kAuthorMark;
    subReply.combinationContent
        = *subReply.userName + " : " + subReply.content.value_or("") + "  " + subReply.combinationCreateTime;
    return true;
}

void PostReplyList::measureSubReply(KRSubReply& subReply)
{
    static const gfx::Font font = gfx::Font::systemFont(12);
    // The line as shown: the author's mark is already in it where it belongs, and a mark measured
    // behind every line would give some a line they never draw.
    const gfx::Rect bounds = KRRichTextView::boundingRectWithSize(
        {screenWidth() - 72, 999}, font, subReply.combinationContent, 4);
    // The fraction is cut off and 3 points are added, so a measured width of 120.6 is stored as
    // 123.
    subReply.rect = gfx::Rect(0, 0, std::trunc(bounds.width()) + 3, std::trunc(bounds.height()) + 3);
}

// Drops the reply with all its sub-replies and closes the gap in the ordinals. With rows (0,0)
// (0,1) (1,0) (1,1) (2,0), removing index 2 drops both rows of ordinal 1 and turns (2,0) into
// (1,0); nextBegin then goes from "3" to "2". An index outside the list or on a sub-reply's row
// changes nothing.
void PostReplyList::removeReply(ReplyList& list, long index)
{
    // Only a reply's own row: from a sub-reply's row the reply above would keep its ordinal while the
    // rows after it took the same one.
    const auto* own = rowAt(list, index);
    if (!own || (*own)->range.length != 0)
        return;
    const size_t ordinal = (*own)->range.location;
    // Rows before the index belong to earlier replies, so they are kept with their ordinals.
    ReplyList kept(list.begin(), list.begin() + index);
    kept.reserve(list.size());
    for (size_t k = static_cast<size_t>(index); k < list.size(); ++k) {
        auto& row = list[k];
        if (row->range.location == ordinal)
            continue;
        // This changes the row object itself, so whoever else holds that row sees the new ordinal
        // too.
        if (row->range.location > ordinal)
            --row->range.location;
        kept.push_back(row);
    }
    list = std::move(kept);
}

// Takes a freshly loaded reply and adds just its last sub-reply, behind the rows its reply already
// has. If the reply is at index 2 with one sub-reply at 3, and the record brings two, the second
// gets length 2 and goes in at index 4. The list stays as it is when the index is not a reply's
// own row, or the record is no object or has no sub-replies.
void PostReplyList::insertSubReply(
    ReplyList& list, const base::Json& record, long index, const std::string& author)
{
    const auto* anchorRow = rowAt(list, index);
    if (!anchorRow || !record.is_object())
        return;
    const auto& anchor = *anchorRow;
    if (anchor->range.length != 0)
        return;
    // Copied out because the anchor refers into the vector, which the insertion below may
    // reallocate.
    const size_t ordinal = anchor->range.location;
    auto fresh = KRReply::replyFromJson(record);
    if (!fresh->subReplys || fresh->subReplys->empty())
        return;
    size_t j = 0;
    for (const auto& sub : *fresh->subReplys) {
        // Counting starts at 1, since a length of 0 means the reply's own row.
        sub->range = {ordinal, ++j};
        markAuthor(*sub, author);
        measureSubReply(*sub);
    }
    const auto newest = fresh->subReplys->back();
    for (size_t k = static_cast<size_t>(index); k < list.size(); ++k) {
        // The first row with another ordinal ends this reply's block, and the new row goes in
        // front of it.
        if (list[k]->range.location != ordinal) {
            list.insert(list.begin() + static_cast<long>(k), newest);
            return;
        }
    }
    // Reached when the reply is the last one in the list and no later row ends its block.
    list.push_back(newest);
}

// Counts replies, not rows: after (0,0) (0,1) (1,0) the answer is "2", although three rows are
// held.
std::string PostReplyList::nextBegin(const ReplyList& list)
{
    return list.empty() ? "0" : std::to_string(list.back()->range.location + 1);
}

// An empty list gets the full 100 points. A lone reply row leaves what remains of them: a height
// of 60 gives 40, while 100 or more gives 0.01. Any longer list needs no prompt room.
double PostReplyList::replyFooterHeight(const ReplyList& list)
{
    if (list.empty())
        return kEmptyFooterHeight;
    if (list.size() == 1 && isReplyRow(list.front())) {
        const double height = kEmptyFooterHeight
            - KRPostReplyCell::heightFromReply(static_cast<const KRReply&>(*list.front()));
        // A reply taller than the prompt's room leaves no footer rather than a negative one.
        return height > 0 ? height : kNoHeight;
    }
    return kNoHeight;
}

// The prompt is drawn at random once and stays for the life of the list, since the view is kept.
// The view holds the button, and emptyBtn_ only refers to it weakly.
const std::shared_ptr<ui::View>& PostReplyList::emptyView()
{
    if (emptyView_)
        return emptyView_;
    static const char* const kPrompts[]
        = {textKey("hummmm，说点什么呢... "), textKey("抢沙发，升级更快哦"), textKey("空空如也~ 写点什么吧")};
    std::random_device seed;
    // Both ends are included, so the upper bound has to stay one below the number of prompts.
    std::uniform_int_distribution<int> pick(0, 2);

    emptyView_ = std::make_shared<ui::View>(ui::Rect{0, 0, screenWidth(), kSectionHeaderHeight});
    emptyView_->setBackgroundColor(ui::Color::white(1));
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(localized(kPrompts[pick(seed)]));
    button->setTitleColor(ui::Color::rgb(170, 170, 170));
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    // The title and font must be set by now, because the fitted width is what centres the button.
    button->sizeToFit();
    ui::Rect frame = button->frame();
    frame.origin = {(screenWidth() - frame.width()) / 2, 30};
    button->setFrame(frame);
    // The list lives as long as its page: a live page answers for it.
    std::weak_ptr<ui::ViewController> weak = host_.hostController().sharedController();
    button->addTarget(ui::TouchUpInside, [this, weak](ui::Control&) {
        if (weak.lock())
            box_.showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    });
    emptyView_->addSubview(button);
    emptyBtn_ = button;
    return emptyView_;
}

// Picks the cell class by the row's kind and fills it from the model. An index outside the rows
// throws from at(). While the post is unknown the author is empty, so no reply is taken for the
// author's.
std::shared_ptr<ui::TableViewCell> PostReplyList::cell(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const size_t row = static_cast<size_t>(indexPath.row);
    const bool last = row + 1 == rows_.size();
    const auto& model = rows_.at(row);
    const std::shared_ptr<Post>& post = host_.hostPost();
    const std::string author = post ? post->uid : std::string();

    if (isReplyRow(model)) {
        // A floor worked out below is written into the row, so it no longer moves when the member
        // replies again: with 12 replies at load and one added, the new row stays 13.
        auto reply = std::static_pointer_cast<KRReply>(model);
        auto cell = dequeue<KRPostReplyCell>(
            tableView, KRPostReplyCell::kReuseIdentifier, [&] { return KRPostReplyCell::make(); });
        // A reply the member just added has no floor yet: it is the newest.
        if (reply->layerNumber == 0)
            reply->layerNumber = totalReply_ + replyNum_;
        cell->setDelegate(std::static_pointer_cast<KRPostReplyCellDelegate>(shared()));
        replyCell_ = cell;
        // The first row's top line shows only where no share row stands above it.
        cell->configure({reply, indexPath, std::to_string(reply->uid) == author,
            row > 0 || host_.hostShareHidden(), last});
        return cell;
    }

    auto sub = std::static_pointer_cast<KRSubReply>(model);
    auto cell = dequeue<KRPostSubReplyCell>(
        tableView, KRPostSubReplyCell::kReuseIdentifier, [&] { return KRPostSubReplyCell::make(); });
    // Rows put in before the post was known were measured without the mark.
    if (markAuthor(*sub, author))
        measureSubReply(*sub);
    // Set on every pass, as a dequeued cell may have served another row before.
    cell->setDelegate(std::static_pointer_cast<KRPostSubReplyCellDelegate>(shared()));
    cell->configure({sub, last});
    return cell;
}

// Must choose between the two kinds just as cell() does, or a row would get the height of the
// wrong cell.
double PostReplyList::rowHeight(long row) const
{
    const auto& model = rows_.at(static_cast<size_t>(row));
    if (isReplyRow(model))
        return KRPostReplyCell::heightFromReply(static_cast<const KRReply&>(*model));
    return KRPostSubReplyCell::heightFromSubReply(static_cast<const KRSubReply*>(model.get()));
}

// Builds a new header on each call, so the order button shows the order in force at that moment.
std::shared_ptr<ui::View> PostReplyList::sectionHeader()
{
    const double width = screenWidth();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSectionHeaderHeight});
    header->setBackgroundColor(ui::Color::rgb(247, 248, 248));

    auto label = std::make_shared<ui::Label>();
    label->setText(QLLocalizable::localizedString("热门讨论"));
    label->setTextColor(ui::Color::rgb(120, 120, 120));
    label->setFont(gfx::Font::systemFont(15));
    label->sizeToFit();
    label->setCenter(ui::Point{15 + label->frame().width() / 2, kSectionHeaderHeight / 2});
    header->addSubview(label);

    auto order = ui::Button::make(ui::ButtonType::Custom, {width - 15 - 24, 0, 24, 26});
    // If the image is not found, the button is still added and still works, without a picture.
    if (auto image = gfx::Image::named(wire("3.0内容系统Sequence.png"))) {
        order->setImage(*image);
        const auto theme = KRAppSetting::standardSetting()->themeColor;
        order->setImage(image->tinted(theme.value_or(ui::Color::rgb(255, 102, 0))), ui::StateSelected);
    }
    // Only the height changes here: the button moves from the top edge to the label's middle,
    // 17.5, and keeps its 15 points from the right.
    order->setCenter(ui::Point{order->center().x, label->center().y});
    order->setSelected(pullOrder_);
    std::weak_ptr<ui::ViewController> weak = host_.hostController().sharedController();
    order->addTarget(ui::TouchUpInside, [this, weak](ui::Control&) {
        if (weak.lock())
            switchOrder();
    });
    header->addSubview(order);

    auto line = [&](ui::Rect frame) {
        auto view = std::make_shared<ui::View>(frame);
        view->setBackgroundColor(ui::Color::rgb(230, 230, 230));
        header->addSubview(view);
    };
    line({0, 0, width, 0.8});
    // 34.5 plus 0.5 ends exactly at the header's height of 35.
    line({0, 34.5, width, 0.5});
    return header;
}

std::shared_ptr<ui::View> PostReplyList::sectionFooter()
{
    // This call has to come first, as it makes the button that emptyBtn_ refers to.
    const auto& footer = emptyView();
    // The view is shared between calls, so the prompt is shown or hidden anew each time, depending
    // on whether there are rows.
    if (auto button = emptyBtn_.lock())
        button->setHidden(!rows_.empty());
    return footer;
}
