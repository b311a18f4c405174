/*
 * Fills the page's table: section 0 holds one share row, section 1 the flat replyList_, where a
 * reply is followed by its sub-replies as rows of their own. A row's range.location is the ordinal
 * of its reply; range.length is 0 for the reply itself and counts from 1 for its sub-replies.
 * Paging, inserting and removing rest on these numbers. requestReplys asks for the page after the
 * last ordinal, handleRepliesReply measures and appends it and then reloads the table. listSerial_
 * marks which list a request was made for, so a late answer cannot mix into a newer one.
 */
#include "postpage/PostViewController.h"

#include "models/KRReply.h"
#include "models/Post.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRCoreTextView.h"
#include "richtext/public/KRRichTextView.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"
#include "kits/RefreshControl.h"
#include "ui/Screen.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kSectionHeaderHeight = 35;
constexpr double kEmptyFooterHeight = 100;
constexpr double kNoHeight = 0.01;
// The post author's mark after a name in a sub-reply line: a face code the line draws as a badge.
constexpr const char* kAuthorMark = "[f107] ";

double screenWidth()
{
    return ui::Screen::main().size().width;
}

gfx::Font replyFont()
{
    return gfx::Font::systemFont(screenWidth() > 400 ? 15 : 14);
}

} // namespace

// Matches KRReply exactly: null and classes derived from it give false. The callers treat whatever
// is not a reply as a KRSubReply and cast without a check, so a third kind of row would need its
// own test there.
bool PostViewController::isReplyRow(const std::shared_ptr<KRPost>& row)
{
    // Through the raw pointer: typeid of a dereferenced smart pointer warns of side effects.
    const KRPost* item = row.get();
    return item && typeid(*item) == typeid(KRReply);
}

void PostViewController::setUpRefresh()
{
    // The page owns the table and the table these blocks; weak pointers keep them from holding the
    // page alive.
    std::weak_ptr<PostViewController> weak = self();
    kits::setRefreshHeader(*tableView_, kits::RefreshHeader::headerWithRefreshingBlock([weak] {
        if (auto page = weak.lock())
            page->requestPostInfo();
    }));
    // The block reads footer_ from the page when it runs. Capturing the footer in its own block
    // would make it own itself.
    footer_ = kits::RefreshBackFooter::footerWithRefreshingBlock([weak] {
        if (auto page = weak.lock())
            page->requestReplys(page->footer_);
    });
    kits::setRefreshFooter(*tableView_, footer_);
}

// The footer is the control whose spinner the answer must end. It is null when the load did not
// start from a pull, as in switchReplyOrder.
void PostViewController::requestReplys(const std::shared_ptr<kits::RefreshFooter>& footer)
{
    const base::Json parameters
        = {{"post_id", postID_}, {"begin", nextBegin(replyList_)}, {"len", "10"}, {"need_imgs", "yes"}};
    // Copied when sending. If the order is switched while request 3 is on its way, the list moves
    // on to 4 and the answer for 3 adds no rows.
    const unsigned serial = listSerial_;
    std::weak_ptr<PostViewController> weak = self();
    requestScope().add(
        NetRequest().urlStr(pullOrder ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(),
            parameters, [weak, serial, footer](const base::Json& reply) {
                auto page = weak.lock();
                if (!page)
                    return;
                // The page was asked for a list that has since been replaced.
                if (serial != page->listSerial_) {
                    if (footer)
                        footer->endRefreshing();
                    return;
                }
                page->handleRepliesReply(reply, footer);
            }));
}

void PostViewController::handleRepliesReply(
    const base::Json& reply, const std::shared_ptr<kits::RefreshFooter>& footer)
{
    // Taken and cleared before the outcome is known, so a failed reload does not make a later page
    // jump to the top.
    const bool selectFirst = sortNow;
    sortNow = false;
    const base::Json copy = rewriteVoiceTags(reply);

    // Here a nonzero ret is the good case. With ret 0, not_have equal to 1 means there are no more
    // replies and ends quietly; the rest counts as a failed load.
    if (base::intValue(copy, "ret") != 0) {
        if (footer)
            footer->endRefreshing();
        if (const base::Json* list = base::find(copy, "list"))
            addListToReplyList(*list);
        // Must come after the rows are added and before gotoRow, which checks its target against
        // the table's row count.
        tableView_->reloadData();
        if (selectFirst)
            gotoRow(0, 1, false);
        if (pullOrderShowHud) {
            Praise::hudShowTextOnly(QLLocalizable::localizedString("切换倒序成功"), view());
            pullOrderShowHud = false;
        }
        return;
    }
    if (base::intValue(copy, "not_have") == 1) {
        if (footer)
            footer->endRefreshing();
        return;
    }
    const std::string failed = QLLocalizable::localizedString("加载失败,请检查网络");
    // With a footer the failure is written in its title; without one a toast has to tell the
    // reader.
    if (footer) {
        footer->setTitle(failed, kits::RefreshState::WillRefresh);
        footer->endRefreshing();
    } else {
        Praise::hudShowTextOnly(failed, view());
    }
}

void PostViewController::addListToReplyList(const base::Json& list)
{
    appendReplyPage(replyList_, list);
}

// The list and its serial change together. Clearing alone would let an answer still on its way
// append rows of the old order to the new list.
void PostViewController::dropReplyList()
{
    replyList_.clear();
    ++listSerial_;
}

void PostViewController::switchReplyOrder()
{
    pullOrder = !pullOrder;
    // Only the switch to reversed order is announced; switching back sets this to false.
    pullOrderShowHud = pullOrder;
    // Has to come before the request: nextBegin then starts from "0", and requestReplys copies the
    // new serial. The other way round, the answer would be dropped as outdated.
    dropReplyList();
    sortNow = true;
    requestReplys(nullptr);
}

void PostViewController::removeReplyToReplyListWithIndex(long index)
{
    removeReply(replyList_, index);
}

void PostViewController::insertSubReplyToReplyList(const base::Json& record, long index)
{
    insertSubReply(replyList_, record, index);
}

void PostViewController::gotoRow(long row, long section, bool /*bottom*/, bool /*animated*/)
{
    // Targets outside the table are ignored. An empty reply list has 0 rows in section 1, so
    // handleRepliesReply can ask for row 0 without checking.
    if (!tableView_ || section >= tableView_->numberOfSections() || row < 0
        || row >= tableView_->numberOfRowsInSection(section))
        return;
    tableView_->selectRow(ui::IndexPath::forRow(row, section), true, ui::TableViewScrollPosition::None);
}

void PostViewController::reverseBtnClick()
{
    toolBarBtnClicked(1);
}

void PostViewController::appendReplyPage(ReplyList& list, const base::Json& items)
{
    // Something other than an array adds nothing and leaves the list as it is; single items that
    // are not objects are skipped below.
    if (!items.is_array())
        return;
    const gfx::Font font = replyFont();
    // The width left for text: 303 on a screen 375 wide. measureSubReply takes off the same 72.
    const float width = static_cast<float>(screenWidth() - 72);
    std::vector<std::shared_ptr<KRReply>> page;
    page.reserve(items.size());
    for (const auto& item : items) {
        if (!item.is_object())
            continue;
        auto reply = KRReply::replyFromJson(item);
        // The order matters: the text is split into pieces, the pieces get their heights with the
        // pictures counted in, and only then can the total height be read for rect.
        reply->regularMatchArray = KRCoreTextRegularMatch::arrayFromString(reply->content.value_or(""));
        KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(reply->regularMatchArray,
            KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(reply->imageWHs), font, 6, width);
        reply->rect = {0, 0, 0, KRCoreTextView::heightFromRegularMatchArray(reply->regularMatchArray)};
        if (reply->subReplys)
            for (const auto& sub : *reply->subReplys)
                measureSubReply(*sub);
        page.push_back(std::move(reply));
    }
    KRReply::appendToFlatList(list, page);
}

void PostViewController::measureSubReply(KRSubReply& subReply)
{
    // The extra " [f107]" keeps room for the author's mark, which cellForRowAtIndexPath may add to
    // the text later without measuring again.
    static const gfx::Font font = gfx::Font::systemFont(12);
    const gfx::Rect bounds = KRRichTextView::boundingRectWithSize(
        {screenWidth() - 72, 999}, font, subReply.combinationContent + " [f107]", 4);
    // Cutting off the fraction and adding 3 always leaves more than 2 to spare: 100.7 by 28.4
    // becomes 103 by 31.
    subReply.rect = gfx::Rect(0, 0, std::trunc(bounds.width()) + 3, std::trunc(bounds.height()) + 3);
}

void PostViewController::removeReply(ReplyList& list, long index)
{
    // Only a reply's own row: from a sub-reply's row the reply above would keep its ordinal while the
    // rows after it took the same one.
    if (index < 0 || static_cast<size_t>(index) >= list.size()
        || list[static_cast<size_t>(index)]->range.length != 0)
        return;
    // The reply goes with its sub-replies, which share its ordinal, and later ordinals close the
    // gap. With rows of ordinals 0, 1, 1, 2, removing index 1 leaves 0, 1, and nextBegin asks from
    // 2 instead of 3.
    const size_t ordinal = list[static_cast<size_t>(index)]->range.location;
    ReplyList kept(list.begin(), list.begin() + index);
    kept.reserve(list.size());
    for (size_t k = static_cast<size_t>(index); k < list.size(); ++k) {
        auto& row = list[k];
        if (row->range.location == ordinal)
            continue;
        if (row->range.location > ordinal)
            --row->range.location;
        kept.push_back(row);
    }
    list = std::move(kept);
}

// The record is the parent reply with its sub-replies, and only the last of them becomes a new
// row. The index must point to the reply's own row; a bad index, a record that is no object or one
// without sub-replies changes nothing.
void PostViewController::insertSubReply(ReplyList& list, const base::Json& record, long index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size() || !record.is_object())
        return;
    const auto& anchor = list[static_cast<size_t>(index)];
    if (anchor->range.length != 0)
        return;
    // Copied now, because inserting below may move the list's storage and leave anchor dangling.
    const size_t ordinal = anchor->range.location;
    auto fresh = KRReply::replyFromJson(record);
    if (!fresh->subReplys || fresh->subReplys->empty())
        return;
    size_t j = 0;
    for (const auto& sub : *fresh->subReplys) {
        // Numbered from 1, since a length of 0 marks a reply. In a record with three sub-replies
        // the last gets length 3.
        sub->range = {ordinal, ++j};
        measureSubReply(*sub);
    }
    const auto newest = fresh->subReplys->back();
    // The first row with another ordinal ends this reply's group, and the new row goes in front of
    // it. If the group closes the list, no such row is found and the new one is appended.
    for (size_t k = static_cast<size_t>(index); k < list.size(); ++k) {
        if (list[k]->range.location != ordinal) {
            list.insert(list.begin() + static_cast<long>(k), newest);
            return;
        }
    }
    list.push_back(newest);
}

std::string PostViewController::nextBegin(const ReplyList& list)
{
    // Counts replies, not rows: four rows with ordinals 0, 1, 1, 1 give "2", where the list's size
    // would skip two replies.
    return list.empty() ? "0" : std::to_string(list.back()->range.location + 1);
}

double PostViewController::replyFooterHeight(const ReplyList& list)
{
    if (list.empty())
        return kEmptyFooterHeight;
    // A single short reply and its footer together fill 100: a reply of 60 leaves 40. One of 100
    // or more gets the minimal height.
    if (list.size() == 1 && isReplyRow(list.front())) {
        const double height = kEmptyFooterHeight
            - KRPostReplyCell::heightFromReply(static_cast<const KRReply&>(*list.front()));
        // A reply taller than the prompt's room leaves no footer rather than a negative one.
        return height > 0 ? height : kNoHeight;
    }
    return kNoHeight;
}

const std::shared_ptr<ui::View>& PostViewController::emptyView()
{
    // Built once and kept, so the prompt picked at random stays the same for as long as the page
    // lives.
    if (emptyView_)
        return emptyView_;
    static const char* const kPrompts[]
        = {"hummmm，说点什么呢... ", "抢沙发，升级更快哦", "空空如也~ 写点什么吧"};
    std::random_device seed;
    // Both bounds are included, which fits the three prompts; the upper one must change with their
    // number.
    std::uniform_int_distribution<int> pick(0, 2);

    emptyView_ = std::make_shared<ui::View>(ui::Rect{0, 0, screenWidth(), kSectionHeaderHeight});
    emptyView_->setBackgroundColor(ui::Color::white(1));
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(kPrompts[pick(seed)]);
    button->setTitleColor(ui::Color::rgb(170, 170, 170));
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    button->sizeToFit();
    ui::Rect frame = button->frame();
    // Centred by the measured width, so title and font have to be set before sizeToFit. A button
    // 155 wide on a screen of 375 starts at 110.
    frame.origin = {(screenWidth() - frame.width()) / 2, 30};
    button->setFrame(frame);
    std::weak_ptr<PostViewController> weak = self();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->replyBtnClick();
    });
    emptyView_->addSubview(button);
    emptyBtn_ = button;
    return emptyView_;
}

long PostViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return 2;
}

long PostViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 1 : static_cast<long>(replyList_.size());
}

std::shared_ptr<ui::TableViewCell> PostViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<PostShareTableViewCell>(
            tableView.dequeueReusableCell(PostShareTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = PostShareTableViewCell::make();
        cell->setDelegate(std::static_pointer_cast<PostShareTableViewCellDelegate>(self()));
        cell->setHidden(hideShare_);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        // The label and button are handed over before applyPraisers writes to them; a new or
        // reused cell does not yet show this page's count and mark.
        sharing_.prizeCountLabel = cell->prizeCountLabel();
        sharing_.prizeCountBtn = cell->thinkGoodBtn();
        shareCell_ = cell;
        sharing_.showShareView();
        sharing_.applyPraisers();
        return cell;
    }

    const size_t row = static_cast<size_t>(indexPath.row);
    const bool last = row + 1 == replyList_.size();
    // at() throws for a row past the end, so the table has to be reloaded whenever the list gets
    // shorter.
    const auto& model = replyList_.at(row);
    const std::string author = post ? post->uid : std::string();

    if (isReplyRow(model)) {
        auto reply = std::static_pointer_cast<KRReply>(model);
        auto cell = std::dynamic_pointer_cast<KRPostReplyCell>(
            tableView.dequeueReusableCell(KRPostReplyCell::kReuseIdentifier));
        if (!cell)
            cell = KRPostReplyCell::make();
        // A reply the member just added has no floor yet: it is the newest.
        if (reply->layerNumber == 0)
            reply->layerNumber = totalReply + replyNum;
        cell->setReply(reply);
        cell->setIndexPath(indexPath);
        cell->setDelegate(std::static_pointer_cast<KRPostReplyCellDelegate>(self()));
        replyCell_ = cell;
        // Each row draws its top line and only the last closes with a bottom line. The first row
        // leaves its top line out while the share row shows above it.
        if (row > 0) {
            cell->topLine()->setHidden(false);
            cell->bottomLine()->setHidden(!last);
        } else {
            cell->topLine()->setHidden(!hideShare_);
            cell->bottomLine()->setHidden(replyList_.size() != 1);
        }
        // Shown only when the reply is by the post's author. Without a post the author is empty
        // and matches no uid, so the label stays hidden.
        cell->roleLabel()->setHidden(std::to_string(reply->uid) != author);
        cell->updateUI();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        return cell;
    }

    auto sub = std::static_pointer_cast<KRSubReply>(model);
    auto cell = std::dynamic_pointer_cast<KRPostSubReplyCell>(
        tableView.dequeueReusableCell(KRPostSubReplyCell::kReuseIdentifier));
    if (!cell)
        cell = KRPostSubReplyCell::make();
    // The mark is written into the model, so the search keeps it from being added again each time
    // the row is shown. The combined text contains the name and is rebuilt with it: "Ann" becomes
    // "Ann[f107] " in both.
    if (std::to_string(sub->uid) == author
        && sub->userName.value_or("").find(kAuthorMark) == std::string::npos) {
        sub->userName = sub->userName.value_or("") + kAuthorMark;
        sub->combinationContent
            = *sub->userName + " : " + sub->content.value_or("") + "  " + sub->combinationCreateTime;
    }
    cell->setSubReply(sub);
    cell->setDelegate(std::static_pointer_cast<KRPostSubReplyCellDelegate>(self()));
    cell->bottomLine()->setHidden(!last);
    cell->layoutSubviews();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

double PostViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A hidden share row is shrunk, not removed, so the replies stay in section 1.
    if (indexPath.section == 0)
        return hideShare_ ? 0.1 : 50;
    const auto& model = replyList_.at(static_cast<size_t>(indexPath.row));
    if (isReplyRow(model))
        return KRPostReplyCell::heightFromReply(static_cast<const KRReply&>(*model));
    return KRPostSubReplyCell::heightFromSubReply(static_cast<const KRSubReply*>(model.get()));
}

double PostViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    return section == 1 ? kSectionHeaderHeight : kNoHeight;
}

double PostViewController::heightForFooterInSection(ui::TableView&, long section)
{
    return section == 1 ? replyFooterHeight(replyList_) : kNoHeight;
}

std::shared_ptr<ui::View> PostViewController::viewForHeaderInSection(ui::TableView&, long section)
{
    if (section != 1)
        return nullptr;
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
    if (auto image = gfx::Image::named("3.0内容系统Sequence.png")) {
        order->setImage(*image);
        const auto theme = KRAppSetting::standardSetting().themeColor;
        order->setImage(image->tinted(theme.value_or(ui::Color::rgb(255, 102, 0))), ui::StateSelected);
    }
    // The button was placed at the top edge; this moves it down to the label's middle and keeps
    // its distance from the right.
    order->setCenter(ui::Point{order->center().x, label->center().y});
    // The header is built anew on each call, so a reload brings the button in line with the
    // current order.
    order->setSelected(pullOrder);
    std::weak_ptr<PostViewController> weak = self();
    order->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->reverseBtnClick();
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

std::shared_ptr<ui::View> PostViewController::viewForFooterInSection(ui::TableView&, long section)
{
    if (section != 1)
        return nullptr;
    const auto& footer = emptyView();
    // The one prompt view serves as the footer in both cases, with only its button hidden once
    // there are replies. A single short reply therefore has blank space below it, not a prompt.
    if (auto button = emptyBtn_.lock())
        button->setHidden(!replyList_.empty());
    return footer;
}
