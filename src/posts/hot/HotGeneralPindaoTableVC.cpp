/*
 * Lists one channel's posts through the base class's paging and picks one of two row types for
 * them. The base's viewDidLoad calls registerCells before paging starts, and there an unset style
 * is fixed from the app setting. From then on rowHeight and cellForPost make the same choice, even
 * if the setting changes while the list is open.
 */
#include "posts/hot/HotGeneralPindaoTableVC.h"

#include "posts/public/KRTiebaPostCell.h"
#include "posts/rows/PindaoHomeNewsCell.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

// Until registerCells has run, an unset style falls back to the app's current setting.
bool HotGeneralPindaoTableVC::postBarRows() const
{
    return cellStyle_.value_or(KRAppSetting::standardSetting()->naviCellStyle) == 1;
}

// Holds the channel id so that two channels do not show each other's stored page.
std::string HotGeneralPindaoTableVC::urlCacherStr() const
{
    return action() + "#id:" + pindaoId_;
}

std::string HotGeneralPindaoTableVC::action() const
{
    return ApiUrl::neBbsPostUrlStr();
}

base::Json HotGeneralPindaoTableVC::parameters(long begin) const
{
    return {{"id", pindaoId_}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", std::to_string(begin)},
        {"plen", std::to_string(PageLoader::kPageLength)}, {"need_flag", "true"}, {"need_img", "true"},
        {"need_imgs", "yes"}, {"need_whs", "yes"}};
}

void HotGeneralPindaoTableVC::registerCells(ui::TableView& tableView)
{
    if (!cellStyle_)
        cellStyle_ = KRAppSetting::standardSetting()->naviCellStyle;
    KRPostListCell::registerIn<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier);
    KRPostListCell::registerIn<PindaoHomeNewsCell>(tableView, PindaoHomeNewsCell::kReuseIdentifier);
}

// Must branch as cellForPost does, or a row would get the height of the other cell type.
double HotGeneralPindaoTableVC::rowHeight(const Post& post) const
{
    return postBarRows() ? KRTiebaPostCell::getCellHeightByPost(post)
                         : PindaoHomeNewsCell::getCellHeightByPost(post);
}

std::shared_ptr<ui::TableViewCell> HotGeneralPindaoTableVC::cellForPost(
    ui::TableView& tableView, const std::shared_ptr<Post>& post, long row)
{
    if (postBarRows()) {
        auto cell = dequeue<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier, {});
        if (cell)
            cell->setPost(post);
        return cell;
    }
    auto cell = dequeue<PindaoHomeNewsCell>(tableView, PindaoHomeNewsCell::kReuseIdentifier, {});
    if (!cell)
        return nullptr;
    cell->setDataSource(post);
    if (auto button = cell->managerBtn) {
        // The tag carries the row to clickedManagerBtn, so it has to be set again whenever a
        // reused cell is filled.
        button->setTag(static_cast<int>(row));
        // One action per button, replaced when the cell is reused.
        button->removeAllTargets();
        // Held weakly: the screen owns the table and its cells, so a strong pointer in the
        // button's action would keep the screen alive in a cycle.
        std::weak_ptr<HotPostListTableVC> weak = self();
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
            if (auto screen = weak.lock())
                screen->clickedManagerBtn(static_cast<ui::Button&>(control));
        });
    }
    return cell;
}

void HotGeneralPindaoTableVC::openPost(const std::shared_ptr<Post>& post, long row)
{
    KRPostJumpTool::intoPage(post->postId, row, self(), sharedController(), post->postUrl);
}
