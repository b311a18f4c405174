/*
 * Fits the shared results page to topics. The constructor passes on the page's texts, request
 * action and list key and seeds it with the topics already found, so paging goes on from them.
 * loadView has loadResults build the page, and the other methods are the hooks it calls for rows.
 * They index results() unchecked, relying on the caller's isResultRow test.
 */
#include "discover/search/TRMMoreTopicsViewController.h"

#include "discover/public/TRMSearchTopicCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

TRMMoreTopicsViewController::TRMMoreTopicsViewController(
    std::string searchStr, std::vector<std::shared_ptr<TRMSearchTopicModel>> topics)
    : TRMMoreSearchResultsOf({.placeholder = textKey(" 🔍请输入话题关键字"),
        .iconIdentifier = "search-topics",
        .action = ApiUrl::searchAllTopicsStr(),
        .listKey = "post_list",
        .sectionTitle = textKey("话题")})
{
    hidesBottomBarWhenPushed = true;
    setSearchStr(std::move(searchStr));
    setResults(std::move(topics));
}

void TRMMoreTopicsViewController::loadView()
{
    // Passes itself, being both the controller and the results side that loadResults expects to
    // find in it.
    loadResults(*this);
}

void TRMMoreTopicsViewController::registerResultCell(ui::TableView& tableView)
{
    tableView.registerClass<TRMSearchTopicCell>(TRMSearchTopicCell::kReuseIdentifier);
}

double TRMMoreTopicsViewController::resultHeight(size_t row)
{
    return results()[row]->topicCellHeight();
}

std::shared_ptr<ui::TableViewCell> TRMMoreTopicsViewController::resultCell(
    ui::TableView& tableView, const ui::IndexPath& indexPath, const std::string& word)
{
    auto cell = dequeue<TRMSearchTopicCell>(tableView, TRMSearchTopicCell::kReuseIdentifier, indexPath);
    // The caller answers a null with a plain cell.
    if (!cell)
        return nullptr;
    cell->configure({results()[static_cast<size_t>(indexPath.row)], word});
    return cell;
}

void TRMMoreTopicsViewController::openResult(const ui::IndexPath& indexPath)
{
    const auto& topic = results()[static_cast<size_t>(indexPath.row)];
    KRPostJumpTool::intoPage(
        topic->post_id, topic->kind_id, indexPath.row, {}, sharedController(), topic->topicUrl);
}
