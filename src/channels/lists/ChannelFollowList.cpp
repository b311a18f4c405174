/*
 * Shows a paged list of channels, each with a follow button, and keeps the follows in
 * PindaoCacher. The PageLoader drives the data: it asks parameters() for each request and fills
 * dataList_ through the callbacks given in the constructor. Cells are described by rowOf() and
 * their buttons wired by wireFollowButton(); a tap comes back to focus(), which finds the channel
 * by the button's tag. Both taps on rows and taps on buttons go through channelAt(), which yields
 * null for a row that no longer exists.
 */
#include "channels/lists/ChannelFollowList.h"

#include "models/followed/PindaoCacher.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/KRNumberUtil.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "ui/BarButtonItem.h"

// dataList_ stays unset until a callback needs it, so "nothing loaded yet" differs from "loaded
// and empty". The first callback gives the loader its row count, which is 0 in both cases.
ChannelFollowList::ChannelFollowList(std::string action)
    : loader_(std::move(action), &ChannelFollowList::parameters, "",
        PageLoader::Rows{[this] { return dataList_ ? static_cast<long>(dataList_->size()) : 0L; },
            [this] {
                if (dataList_)
                    dataList_->clear();
            },
            [this](const base::Json& item) {
                if (!dataList_)
                    dataList_.emplace();
                dataList_->push_back(Pindao::getPindaoByJson(item));
            },
            {},
            [this](bool) {
                // Creates the list even when no item came, so that an empty reply also counts as
                // loaded.
                if (!dataList_)
                    dataList_.emplace();
            }},
        // An empty page is not a network failure: the list shows no placeholder. The list has no end: a
        // pull asks again, and the caption says when the last page was all there was.
        PageLoader::Options{.showsPlaceholder = false,
            .usesHeader = false,
            .takesAnyRet = true,
            .shortPage = PageLoader::Options::ShortPage::SaysEnd})
{
}

// Position and address are read at each call, so a later page carries the latest known place.
// Numbers such as begin and plen are sent as strings.
base::Json ChannelFollowList::parameters(long begin)
{
    const LastPosition& setting = LastPosition::shared();
    return {{"app_kind", base::Bundle::main().infoString("app_kind")}, {"uid", BrintUtil::getUdidStr()},
        {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}, {"addr", setting.address},
        {"day", "30"}, {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}};
}

void ChannelFollowList::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // An empty title here leaves the back button of a screen pushed from this list without words.
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    separator::bottomSeparatorHidden(*table);
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(listBackgroundColor());
    registerRows(*table);
    // The loader gets the table after its cells are registered and before the first request, whose
    // reply will need both.
    loader_.attach(table);
    requestUsers();
}

void ChannelFollowList::requestUsers()
{
    loader_.loadMore();
}

void ChannelFollowList::handleReplyForTesting(const base::Json& reply)
{
    loader_.handleReplyForTesting(reply, false);
}

long ChannelFollowList::numberOfRowsInSection(ui::TableView&, long)
{
    return dataList_ ? static_cast<long>(dataList_->size()) : 0;
}

std::shared_ptr<Pindao> ChannelFollowList::channelAt(long row) const
{
    const auto* channel = dataList_ ? rowAt(*dataList_, row) : nullptr;
    return channel ? *channel : nullptr;
}

FocusChannelRow ChannelFollowList::rowOf(const Pindao& channel)
{
    // Ids are kept as text, so the image id is turned into a whole number for the URL. The follow
    // state is looked up when the row is built, so a change made elsewhere shows the next time the
    // row is made.
    return {channel.name, ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(channel.imageId)), 100),
        KRNumberUtil::shortStringByString(channel.userNum),
        KRNumberUtil::shortStringByString(channel.todayPostNum), channel.desc,
        PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, channel.pindaoId)};
}

void ChannelFollowList::wireFollowButton(KRFocusTableCell& cell, long row)
{
    auto& button = *cell.concernBtn();
    // The tag is the row's position, not the channel's id, so the button must be wired again
    // whenever its cell is given another row.
    button.setTag(static_cast<int>(row));
    // Rows are reused: the button runs only this list's action, once.
    button.removeAllTargets();
    // The target holds the list weakly: a button does not keep the list alive, and a tap after the
    // list has gone does nothing.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button.addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto alive = weak.lock())
            static_cast<ChannelFollowList&>(*alive).focus(static_cast<ui::Button&>(control));
    });
}

// The button's selected state decides the direction, and it flips before the cache is written.
void ChannelFollowList::focus(ui::Button& button)
{
    auto channel = channelAt(button.tag());
    if (!channel)
        return;
    const std::string kind = PindaoCacher::kPindaoFocusKind;
    bool changed = false;
    if (button.isSelected()) {
        button.setSelected(false);
        changed = PindaoCacher::unfocusPindao(kind, channel->pindaoId);
    } else {
        button.setSelected(true);
        // The id goes in as a whole number: a float would lose large ids, which then could never be
        // found or unfollowed again.
        changed = PindaoCacher::focusPindao(base::Json(channel->name), kind,
            base::Json(base::longLongValue(base::Json(channel->pindaoId))),
            base::Json(base::longLongValue(base::Json(channel->imageId))), channel->desc);
    }
    // Saves to the network only when the cache reports a change, so a tap that altered nothing
    // sends nothing.
    if (changed)
        PindaoCacher::forceSaveToNetwork();
}

void ChannelFollowList::intoUserPage(const std::string& pindaoId)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController());
}

void ChannelFollowList::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto channel = channelAt(indexPath.row))
        intoUserPage(channel->pindaoId);
}
