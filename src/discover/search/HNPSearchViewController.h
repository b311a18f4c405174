#pragma once

#include "discover/DiscoverActions.h"
#include "discover/public/TRMSearchTopicModel.h"
#include "models/channels/TRMSearchChannelModel.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

// The search of channels and topics by one word: three of each with a row that opens the rest, a
// channel or topic opened from its row. The searched word is red in every name and title holding it.
class HNPSearchViewController : public KRTableViewController, public ui::TextFieldDelegate {
public:
    // Results shown per section before the more row.
    static constexpr long kShownResults = 3;

    HNPSearchViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<ui::TextField> textField() const { return textField_.lock(); }
    const std::vector<std::shared_ptr<TRMSearchChannelModel>>& channelsArray() const
    {
        return channelsArray_;
    }
    const std::vector<std::shared_ptr<TRMSearchTopicModel>>& topicsArray() const { return topicsArray_; }

    // Sends the search of the field's text, as typed (also when empty).
    void requestData();
    bool textFieldShouldReturn(ui::TextField& field) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // Applies the result of the latest search (fuzzing, and the request's completion).
    void handleReply(const ActionResult<discoveractions::Search::Data>& result);

    // The "更多频道" row: every channel result of the search (not only those shown) goes to the page
    // that lists and pages them, with the text searched.
    void openMoreChannels(const std::string& searchStr, const base::Json& channelRecords);
    // The "更多话题" row: every topic result goes to the page that pages them.
    void openMoreTopics();

    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    double heightForFooterInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    enum class RowKind { Result, More, Nothing };
    RowKind rowKind(long section, long row) const;
    long resultCount(long section) const;
    std::string fieldText() const;
    void setUpNav();
    void hideKeyboard();

    std::weak_ptr<ui::TextField> textField_;
    std::vector<std::shared_ptr<TRMSearchChannelModel>> channelsArray_;
    std::vector<std::shared_ptr<TRMSearchTopicModel>> topicsArray_;
    // The records behind the channel results, handed whole to the more-channels page.
    base::Json channelRecords_ = base::Json::array();
    // Each search gets the next number; a reply to an older one is dropped.
    unsigned long searchGeneration_ = 0;
};
