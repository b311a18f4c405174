/*
 * Declares an editable table screen that owns its single-line fields, label and button outright
 * but reaches the introduction's text view only through a weak pointer. The two requests, query
 * and save, are paired with handlers that take an ActionResult, so an outcome can be handled apart
 * from the sending. The controller is itself the delegate type for both the text fields and the
 * text view.
 */
#pragma once

#include "social/PersonageActions.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <memory>
#include <optional>
#include <vector>

// The member's own business card: six fields loaded when the screen opens and saved all at once, as
// typed. After a save the screen closes itself 1.5 seconds later; a refused save keeps the texts.
class MyCardViewController : public KRTableViewController,
                             public ui::TextFieldDelegate,
                             public ui::TextViewDelegate {
public:
    static constexpr double kCloseDelay = 1.5;

    MyCardViewController();

    void query();
    void handleQueryReply(const ActionResult<personage::BusinessCard>& result);
    void save();
    void handleSaveReply(const ActionResult<ActionNone>& result);
    void handleLongPress(ui::GestureRecognizer& recognizer);

    const std::shared_ptr<ui::TextField>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::TextField>& phoneText() const { return phoneText_; }
    const std::shared_ptr<ui::TextField>& qqText() const { return qqText_; }
    const std::shared_ptr<ui::TextField>& emailText() const { return emailText_; }
    const std::shared_ptr<ui::TextField>& homeAddrText() const { return homeAddrText_; }
    // Locks the weak pointer on each call, so the result is null while no row holds the text view;
    // test it before use.
    std::shared_ptr<ui::TextView> introduceTV() const { return introduceTV_.lock(); }
    const std::shared_ptr<ui::Label>& introduceLabel() const { return introduceLabel_; }
    const std::shared_ptr<ui::Button>& saveBtn() const { return saveBtn_; }
    // Empty means no card is stored here, which differs from a card whose fields are blank.
    const std::optional<personage::BusinessCard>& myCardInfo() const { return myCardInfo_; }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    // The range counts UTF-16 units while std::string counts bytes: 名 is one unit but three bytes
    // in UTF-8, so the range must not be used directly as a byte offset.
    bool shouldChangeTextInRange(
        ui::TextView&, base::Utf16Range range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;

private:
    void buildInputs();

    std::shared_ptr<ui::TextField> nameLabel_;
    std::shared_ptr<ui::TextField> phoneText_;
    std::shared_ptr<ui::TextField> qqText_;
    std::shared_ptr<ui::TextField> emailText_;
    std::shared_ptr<ui::TextField> homeAddrText_;
    // The row that shows the introduction holds it.
    std::weak_ptr<ui::TextView> introduceTV_;
    std::shared_ptr<ui::Label> introduceLabel_;
    std::shared_ptr<ui::Button> saveBtn_;
    // Cells in here are held strongly, so a text view owned by one of them stays reachable through
    // introduceTV_.
    std::vector<std::shared_ptr<ui::TableViewCell>> rows_;
    std::optional<personage::BusinessCard> myCardInfo_;
    base::Timer closeTimer_;
};
