/*
 * Gives the table fixed answers: two sections with no rows, a height of -1 for rows, headers and
 * footers, and no header or footer views. The calls that load, add, remove or measure replies
 * leave the page and the lists they receive unchanged.
 */
#include "postpage/PostViewController.h"

#include "kits/RefreshControl.h"

#include <memory>

void PostViewController::setUpRefresh()
{
}

void PostViewController::requestReplys(const std::shared_ptr<kits::RefreshFooter>&)
{
}

void PostViewController::handleRepliesReply(const base::Json&, const std::shared_ptr<kits::RefreshFooter>&)
{
}

void PostViewController::addListToReplyList(const base::Json&)
{
}

void PostViewController::removeReplyToReplyListWithIndex(long)
{
}

void PostViewController::insertSubReplyToReplyList(const base::Json&, long)
{
}

void PostViewController::gotoRow(long, long, bool, bool)
{
}

void PostViewController::reverseBtnClick()
{
}

void PostViewController::appendReplyPage(ReplyList&, const base::Json&)
{
}

void PostViewController::removeReply(ReplyList&, long)
{
}

void PostViewController::insertSubReply(ReplyList&, const base::Json&, long)
{
}

// The answer is "0" whatever the list holds.
std::string PostViewController::nextBegin(const ReplyList&)
{
    return "0";
}

void PostViewController::measureSubReply(KRSubReply&)
{
}

double PostViewController::replyFooterHeight(const ReplyList&)
{
    return 0.01;
}

// Made on the first call and kept in emptyView_, so later calls return the same view. The result
// is a reference to that member and is valid only as long as the page; a caller that needs the
// view longer must copy the pointer.
const std::shared_ptr<ui::View>& PostViewController::emptyView()
{
    if (!emptyView_)
        emptyView_ = std::make_shared<ui::View>();
    return emptyView_;
}

long PostViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return 2;
}

// Zero holds for both sections.
long PostViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return 0;
}

std::shared_ptr<ui::TableViewCell> PostViewController::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&)
{
    return std::make_shared<ui::TableViewCell>();
}

double PostViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return -1;
}

double PostViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return -1;
}

double PostViewController::heightForFooterInSection(ui::TableView&, long)
{
    return -1;
}

std::shared_ptr<ui::View> PostViewController::viewForHeaderInSection(ui::TableView&, long)
{
    return nullptr;
}

std::shared_ptr<ui::View> PostViewController::viewForFooterInSection(ui::TableView&, long)
{
    return nullptr;
}
