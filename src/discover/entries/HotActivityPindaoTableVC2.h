#pragma once

#include "discover/entries/HotActivityPindaoTableCell3.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/posts/Post.h"
#include "posts/public/PagedPostRows.h"
#include "posts/public/ReplyManagerView.h"
#include "posts/public/ReportPost.h"
#include "uikit/screens/KRTableViewController.h"

#include "ui/Button.h"

#include <memory>
#include <string>

// The community's activity posts as cards, 15 a page, the last first page shown from the reply cache
// before the network answers; a tap opens the post. A tab page of its own (with the message button),
// the discover tab's entry and a navigation page.
class HotActivityPindaoTableVC2 : public KRTableViewController,
                                  public PagedPostRows<HotActivityPindaoTableCell3>,
                                  public ReplyManagerViewDelegate,
                                  public ReportPostDelegate {
public:
    // `showLeftMsgBtn`: the message button at the bar's left, as a tab's root shows it.
    explicit HotActivityPindaoTableVC2(bool showLeftMsgBtn = false)
        : KRTableViewController(ui::TableViewStyle::Plain)
        , showLeftMsgBtn_(showLeftMsgBtn)
    {
    }

    // The reply-cache key of the first page.
    static std::string urlCacherStr();

    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    const std::shared_ptr<HNPMsgLeftTopBtn>& msgBtn() const { return msgBtn_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The row menu ("赞", "收藏", "举报") for the row in the button's tag.
    // kept-uncalled: the card's action menu; no control of the card opens it
    void clickedManagerBtn(ui::Button& button);
    void replyManagerView(ReplyManagerView& view, const std::string& selectedButtonTitle) override;
    long selectedRow() const { return selectedRow_; }

private:
    Paging paging() override;
    std::shared_ptr<HotActivityPindaoTableVC2> self();

    bool showLeftMsgBtn_ = false;
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn_;
    long selectedRow_ = 0;
    std::shared_ptr<ReportPost> report_;
};
