#pragma once

#include "uikit/refresh/PageLoader.h"

#include "base/Json.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// What the pages of further search results share (every channel, every topic a search found). Opened
// with the searched text and the results the search page held, such a page shows them in one titled
// section, or a row saying nothing was found, and asks nothing until its footer is pulled: the next
// ten by the same text. A new search from its field drops the results and starts over by the field's
// text; an empty field asks for nothing. It is the table's data source and delegate and the field's
// delegate; a page derives from it beside its screen base, gives its results' rows and calls
// `loadResults` from its loadView.
class TRMMoreSearchResults : public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate {
public:
    static constexpr long kPageLength = 10;

    // Where the pages differ (texts as the localisation looks them up).
    struct Kind {
        std::string placeholder;
        // The accessibility identifier of the field's search icon.
        std::string iconIdentifier;
        // The paging request's action and the reply's member that holds the results.
        std::string action;
        std::string listKey;
        std::string sectionTitle;
    };

    explicit TRMMoreSearchResults(Kind kind);
    ~TRMMoreSearchResults() override;

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string searchStr) { searchStr_ = std::move(searchStr); }
    std::shared_ptr<ui::TextField> textField() const { return textField_.lock(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    PageLoader* loader() const { return loader_.get(); }

    // A new search by the field's text.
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

protected:
    // The page's view becomes the table; the field goes into its navigation bar and the footer under
    // the table. `page` is the object deriving from this.
    void loadResults(ui::ViewController& page);

    // The results held, in order.
    virtual size_t resultCount() const = 0;
    virtual void clearResults() = 0;
    virtual void appendResult(const base::Json& record) = 0;
    // The results' rows: registered once, then one for result `row` that highlights `word`.
    virtual void registerResultCell(ui::TableView& tableView) = 0;
    virtual double resultHeight(size_t row) = 0;
    virtual std::shared_ptr<ui::TableViewCell> resultCell(
        ui::TableView& tableView, const ui::IndexPath& indexPath, const std::string& word)
        = 0;
    virtual void openResult(const ui::IndexPath& indexPath) = 0;

private:
    void ensureLoader();
    // The text the footer's next pull asks with.
    std::string pagingText() const;
    void hideKeyboard();
    bool isResultRow(const ui::IndexPath& indexPath) const;

    Kind kind_;
    std::string searchStr_;
    std::shared_ptr<ui::TableView> table_;
    std::weak_ptr<ui::TextField> textField_;
    // After a new search the footer pages by what the field holds at each pull.
    bool pagesByField_ = false;
    std::unique_ptr<PageLoader> loader_;
};

// The results as records of `Model`, made from the reply's records by `Model::modelWithDic`.
template <typename Model> class TRMMoreSearchResultsOf : public TRMMoreSearchResults {
public:
    using TRMMoreSearchResults::TRMMoreSearchResults;

    const std::vector<std::shared_ptr<Model>>& results() const { return results_; }
    void setResults(std::vector<std::shared_ptr<Model>> results) { results_ = std::move(results); }

protected:
    size_t resultCount() const override { return results_.size(); }
    void clearResults() override { results_.clear(); }
    void appendResult(const base::Json& record) override { results_.push_back(Model::modelWithDic(record)); }

private:
    std::vector<std::shared_ptr<Model>> results_;
};
