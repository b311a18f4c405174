#include "channels/search/TRMMoreChannelsViewController.h"

#include "discover/public/TRMSearchChannelCell.h"
#include "discover/public/TRMKeywordLabel.h"
#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchHeaderView.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

const ui::Color kSearchFieldGrey = ui::Color::rgb(239, 239, 239);
const ui::Color kSearchTextColour = ui::Color::rgb(51, 51, 51);

} // namespace

TRMMoreChannelsViewController::TRMMoreChannelsViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
    hidesBottomBarWhenPushed = true;
}

void TRMMoreChannelsViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    setUpNav();
    setUpTable();
    // No separators under the last row.
    tableView()->setTableFooterView(std::make_shared<ui::View>());
    ensureLoader();
    loader_->attach(tableView());
}

void TRMMoreChannelsViewController::setUpNav()
{
    const double screenWidth = ui::Screen::main().bounds().width();
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, screenWidth, 44});
    titleView->setBackgroundColor(ui::Color::clear());

    auto field = std::make_shared<ui::TextField>(ui::Rect{16.5, 6, screenWidth - 70, 32});
    field->setBackgroundColor(kSearchFieldGrey);
    field->setCornerRadius(6);
    field->setClipsToBounds(true);
    field->setFont(gfx::Font::systemFont(12));
    field->textColor = kSearchTextColour;
    field->setTintColor(kSearchTextColour);
    field->returnKeyType = ui::ReturnKeyType::Search;
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    field->setPlaceholder(localized(" 🔍请输入频道名称"));
    field->placeholderColor = ui::Color::rgb(204, 204, 204);
    field->setText(searchStr_);
    field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(sharedController()));

    auto searchView = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 32});
    searchView->setBackgroundColor(kSearchFieldGrey);
    searchView->accessibilityIdentifier = "search-channels";
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{5, (32 - 15) / 2.0, 15, 15});
    icon->setImage(gfx::Image::named("搜索_new").value_or(gfx::Image()));
    searchView->addSubview(icon);
    std::weak_ptr<TRMMoreChannelsViewController> weak
        = std::static_pointer_cast<TRMMoreChannelsViewController>(sharedController());
    searchView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapSearch();
    }));
    field->setRightView(searchView);
    field->rightViewMode = ui::TextFieldViewMode::Always;
    field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 32}));
    field->leftViewMode = ui::TextFieldViewMode::Always;

    titleView->addSubview(field);
    textField_ = field;
    navigationItem().setTitleView(titleView);
}

void TRMMoreChannelsViewController::setUpTable()
{
    auto table = tableView();
    table->registerClass<TRMSearchChannelCell>(TRMSearchChannelCell::kReuseIdentifier);
    table->registerClass<TRMSearchFooterCell>(TRMSearchFooterCell::kReuseIdentifier);
    table->registerHeaderFooter(TRMSearchHeaderView::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<TRMSearchHeaderView>(id); });
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(230, 230, 230));
}

void TRMMoreChannelsViewController::ensureLoader()
{
    if (loader_)
        return;
    PageLoader::Rows rows{[this] { return static_cast<long>(channelsArray_.size()); },
        [this] { channelsArray_.clear(); },
        [this](const base::Json& item) { channelsArray_.push_back(TRMSearchChannelModel::modelWithDic(item)); }};
    loader_ = std::make_unique<PageLoader>(
        ApiUrl::searchAllChannelsStr(),
        [this](long begin) {
            return base::Json{{"title", pagingText()}, {"app_kind", base::Bundle::main().infoString("app_kind")},
                {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}};
        },
        "", std::move(rows),
        // The page has its own row for no results; a refused page tells the member nothing, the footer
        // stays ready for another pull.
        PageLoader::Options{.showsPlaceholder = false,
            .usesHeader = false,
            .backFooter = true,
            .failureCaptionState = std::nullopt,
            .listKey = "kind_list"});
}

std::string TRMMoreChannelsViewController::pagingText() const
{
    if (pagesByField_)
        if (auto field = textField_.lock())
            return field->text();
    return searchStr_;
}

void TRMMoreChannelsViewController::hideKeyboard()
{
    if (auto field = textField_.lock())
        field->resignFirstResponder(true);
}

void TRMMoreChannelsViewController::tapSearch()
{
    channelsArray_.clear();
    if (isViewLoaded())
        tableView()->reloadData();
    auto field = textField_.lock();
    if (!field || field->text().empty())
        return;
    ensureLoader();
    pagesByField_ = true;
    // The first page of the new text, whatever the footer was doing.
    loader_->refresh();
    hideKeyboard();
}

bool TRMMoreChannelsViewController::textFieldShouldReturn(ui::TextField&)
{
    tapSearch();
    return true;
}

void TRMMoreChannelsViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    hideKeyboard();
}

void TRMMoreChannelsViewController::handleReplyForTesting(const base::Json& reply)
{
    ensureLoader();
    loader_->handleReplyForTesting(reply, false);
}

long TRMMoreChannelsViewController::numberOfSectionsInTableView(ui::TableView&)
{
    auto field = textField_.lock();
    return field && !field->text().empty() ? 1 : 0;
}

long TRMMoreChannelsViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return channelsArray_.empty() ? 1 : static_cast<long>(channelsArray_.size());
}

double TRMMoreChannelsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= channelsArray_.size())
        return TRMSearchFooterCell::kHeight;
    return channelsArray_[row]->channelCellHeight();
}

std::shared_ptr<ui::TableViewCell> TRMMoreChannelsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= channelsArray_.size()) {
        auto cell = std::dynamic_pointer_cast<TRMSearchFooterCell>(
            tableView.dequeueReusableCell(TRMSearchFooterCell::kReuseIdentifier, indexPath));
        if (!cell)
            return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
        cell->setTitle(localized("暂无相关内容"));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<TRMSearchChannelCell>(
        tableView.dequeueReusableCell(TRMSearchChannelCell::kReuseIdentifier, indexPath));
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    const auto& channel = channelsArray_[row];
    cell->setChannel(channel);
    auto field = textField_.lock();
    const std::string word = field && !field->text().empty() ? field->text() : searchStr_;
    if (!channel->bbs_kind || TRMKeywordLabel::contains(*channel->bbs_kind, word))
        cell->pindaoNameLabel()->setKeyWord(word);
    return cell;
}

double TRMMoreChannelsViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return TRMSearchHeaderView::kHeight;
}

std::shared_ptr<ui::View> TRMMoreChannelsViewController::viewForHeaderInSection(ui::TableView& tableView, long)
{
    auto header = std::dynamic_pointer_cast<TRMSearchHeaderView>(
        tableView.dequeueReusableHeaderFooterView(TRMSearchHeaderView::kReuseIdentifier));
    if (!header)
        header = std::make_shared<TRMSearchHeaderView>();
    header->setTitle(localized("频道"));
    return header;
}

void TRMMoreChannelsViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= channelsArray_.size())
        return;
    HNPCircleJumpTool::jumpWithId(channelsArray_[row]->kind_id, navigationController());
    hideKeyboard();
}
