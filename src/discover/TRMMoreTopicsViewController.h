#pragma once

#include "discover/public/TRMSearchTopicModel.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

// Every topic a search found: opened with the search text and the results already held, it pages
// further results ten at a time by the same text, searches again from its own field, and opens a
// topic when its row is tapped. The searched text is red in each title that holds it.
class TRMMoreTopicsViewController : public KRTableViewController, public ui::TextFieldDelegate {
public:
    static constexpr long kPageLength = 10;

    TRMMoreTopicsViewController();

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string searchStr) { searchStr_ = std::move(searchStr); }
    const std::vector<std::shared_ptr<TRMSearchTopicModel>>& topicsArray() const { return topicsArray_; }
    void setTopicsArray(std::vector<std::shared_ptr<TRMSearchTopicModel>> topics)
    {
        topicsArray_ = std::move(topics);
    }
    std::shared_ptr<ui::TextField> textField() const { return textField_.lock(); }
    PageLoader* loader() const { return loader_.get(); }

    void viewDidLoad() override;

    // A new search by the field's text: the results go; an empty field asks for nothing.
    void tapSearch();
    bool textFieldShouldReturn(ui::TextField& field) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // Handles `reply` as the answer to a pull of the footer (fuzzing).
    void handleReplyForTesting(const base::Json& reply);

    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void setUpNav();
    void setUpTable();
    void ensureLoader();
    // The text the footer's next pull asks with.
    std::string pagingText() const;
    void hideKeyboard();

    std::string searchStr_;
    std::vector<std::shared_ptr<TRMSearchTopicModel>> topicsArray_;
    std::weak_ptr<ui::TextField> textField_;
    // After a new search the footer pages by what the field holds at each pull.
    bool pagesByField_ = false;
    std::unique_ptr<PageLoader> loader_;
};
