#pragma once

#include "messaging/notices/NoticeLinks.h"
#include "messaging/notices/UnReadMsg.h"

#include "core/net/ActionRequest.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/GestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>

// The wallet and system notice box: each notice a section with its title and text as the header and
// a row with its time and what its link does; ten a page, a tap follows the link, a long press offers
// to delete the notice. Opening it clears the unread count of wallet and system messages.
class MyMsgBoxTableViewController : public KRTableViewController,
                                    public PagedRows<UnReadMsg>,
                                    public ui::AlertViewDelegate,
                                    public ui::GestureRecognizerDelegate {
public:
    static constexpr long kPageSize = 10;
    static constexpr double kRowHeight = 28;
    static constexpr const char* kReuseIdentifier = "msgBoxCell";

    MyMsgBoxTableViewController();

    void viewDidLoad() override;
    void back();

    // The header's height for a notice's text: 54 + 13 × (its height in the 12-point font at the
    // screen's width less 24 ÷ 14.3).
    static double headerHeight(const std::string& content);
    // Follows a notice's link.
    void openLink(const UnReadMsg& notice);
    // A long press at `point` of the table: asks whether to delete the notice under it.
    void pressAt(ui::Point point);
    // The notice the open question is about.
    const std::optional<std::string>& pendingDelete() const { return pendingDelete_; }
    const std::shared_ptr<ui::AlertView>& deleteQuestion() const { return question_; }
    void handleDeleteReply(const std::string& msgId, const ActionResult<ActionNone>& result);

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, long section) override;
    double heightForFooterInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void clickedButtonAtIndex(ui::AlertView&, long buttonIndex) override;
    bool shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

protected:
    Paging paging() override;

private:
    // The notice shown in a section, its empty title replaced.
    const UnReadMsg* notice(long section);
    void sendDelete(const std::string& msgId);

    bool clicked_ = true;
    std::optional<std::string> pendingDelete_;
    std::shared_ptr<ui::AlertView> question_;
};
