/*
 * Shows the downloaded files as six square tiles, one for each kind, and opens a tapped tile's
 * files in a DownloadController. The records come from the downloads list that sits beside this
 * controller in the attachments page, found by walking up the parents and then through the page's
 * children. When the page is picking, this controller is the kind list's delegate and passes the
 * picked record back to the page.
 */
#include "composer/attachments/LocalController.h"

#include "composer/attachments/AttachmentViewController.h"

#include "core/util/QLLocalizable.h"

#include "base/Localized.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The order fixes the tile positions and the index given to DidSelectLocalViewIndext. These are
// wire texts; only the title of the opened list is localized.
const std::vector<std::string>& LocalController::kindTexts()
{
    static const std::vector<std::string> kinds
        = {wire("文档"), wire("图片"), wire("音乐"), wire("视频"), wire("压缩文件"), wire("其它")};
    return kinds;
}

std::shared_ptr<AttachmentViewController> LocalController::GetAttachmentViewController() const
{
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto page = std::dynamic_pointer_cast<AttachmentViewController>(parent))
            return page;
    return nullptr;
}

std::shared_ptr<DownloadController> LocalController::GetDownloadController() const
{
    if (auto page = GetAttachmentViewController())
        for (const auto& child : page->viewControllers())
            if (auto list = std::dynamic_pointer_cast<DownloadController>(child))
                return list;
    return nullptr;
}

void LocalController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    // Needs the page as a parent by the time the view loads; without it the tiles get no records.
    // The array is copied, but the record objects are shared with the downloads list.
    if (auto downloaded = GetDownloadController())
        DataArray_ = downloaded->dataArray();
    GroupNameArr_ = kindTexts();

    const long kinds = static_cast<long>(GroupNameArr_.size());
    // Six kinds give 6 / (6 / 3) = 3 tiles a row. On a screen 375 wide the side is (375 - 50) / 3,
    // about 108.3, so the tiles start at about x = 12.5, 133.3 and 254.2, and the second row at y
    // = 132.3.
    const long perRow = kinds / (kinds / 3);
    const double side = (ui::Screen::main().size().width - 12.5 * static_cast<double>(perRow + 1)) / 3;
    auto delegate = std::static_pointer_cast<LocalViewDelegate>(sharedAs<LocalController>());
    for (long i = 0; i < kinds; ++i) {
        const long column = i < 3 ? i : i - 3;
        const double y = i < 3 ? 0 : side + 24;
        auto tile = std::make_shared<LocalView>(
            ui::Rect(12.5 + static_cast<double>(column) * (side + 12.5), y, side, side));
        tile->setTypeName(GroupNameArr_[static_cast<size_t>(i)]);
        tile->dataArr = DataArray_;
        // Each tile gets a group of its own, set after its kind and records are in place;
        // DidSelectLocalViewIndext reads the files from it.
        tile->setModel(std::make_shared<IconModelGroup>());
        tile->Delegate = delegate;
        tile->CurrentIndext = i;
        tile->accessibilityIdentifier = "local-tile-" + std::to_string(i);
        LocalViewArr_.push_back(tile);
        view()->addSubview(tile);
    }
}

void LocalController::DidSelectLocalViewIndext(long index)
{
    if (index < 0 || index >= static_cast<long>(LocalViewArr_.size()))
        return;
    auto page = GetAttachmentViewController();
    DownloadController::Params params;
    params.fileManagement = true;
    params.records = LocalViewArr_[static_cast<size_t>(index)]->Model()->GroupModelArr;
    // Browsing carries over to the kind list, which then needs no delegate. In every other case,
    // also without a page, the list picks and reports to this controller.
    if (page && page->isPushFromMyTabVc())
        params.pushFromMyTabVc = true;
    else
        params.delegate = std::static_pointer_cast<DownloadDelegate>(sharedAs<LocalController>());
    auto list = std::make_shared<DownloadController>(std::move(params));
    list->setTitle(localized(GroupNameArr_[static_cast<size_t>(index)]));
    // The page sits in the attachments page: the kind list goes on that page's stack.
    auto nav = page ? page->navigationController() : navigationController();
    if (nav)
        nav->pushViewController(list, true);
}

void LocalController::PassAttachmentModel(std::shared_ptr<localAttachment> model)
{
    // Runs after the picker has closed; with no page above this controller the record goes
    // nowhere.
    if (auto page = GetAttachmentViewController())
        page->passPicked(std::move(model));
}
