/*
 * Shows the file lists side by side in a pager and steers editing and deleting for the tab in
 * view. makeWithFilePages builds the pages in a fixed order, and viewDidLoad relies on that order
 * to tell the two lists of the same class apart. pagerDidScroll keeps the tab index up to date,
 * and listOfTab turns it into the list that the edit button and the delete bar act on. The delete
 * bar hangs in the key window rather than in the page's own view, so this class also has to hide
 * and remove it.
 */
#include "composer/attachments/AttachmentViewController.h"

#include "composer/attachments/DownloadController.h"
#include "composer/attachments/LocalController.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

// selectAttachment_ is the exact opposite of pushFromMyTabVc_, so a page is either browsing or
// picking, never both.
AttachmentViewController::AttachmentViewController(
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers, bool pushFromMyTabVc, Picked picked)
    : PXSlideSegmentController(
        {.viewControllers = std::move(viewControllers), .indicatorInsets = {0, 8, 0, 8}})
    , selectAttachment_(!pushFromMyTabVc)
    , pushFromMyTabVc_(pushFromMyTabVc)
    , picked_(std::move(picked))
{
}

void AttachmentViewController::passPicked(std::shared_ptr<localAttachment> record) const
{
    if (picked_)
        picked_(std::move(record));
}

AttachmentViewController::~AttachmentViewController()
{
    // The window holds the bar as a subview and would go on showing it after the page is gone.
    if (RemoveAttachmentView_)
        RemoveAttachmentView_->removeFromSuperview();
}

std::shared_ptr<AttachmentViewController> AttachmentViewController::self()
{
    return sharedAs<AttachmentViewController>();
}

std::shared_ptr<AttachmentViewController> AttachmentViewController::makeWithFilePages(
    bool pushFromMyTabVc, Picked picked)
{
    auto downloaded = std::make_shared<DownloadController>(
        DownloadController::Params{.pushFromMyTabVc = pushFromMyTabVc});
    downloaded->setTitle(QLLocalizable::localizedString("下载"));
    auto uploaded = std::make_shared<DownloadController>(
        DownloadController::Params{.pushFromMyTabVc = pushFromMyTabVc, .readToUploadFile = true},
        ui::TableViewStyle::Plain);
    uploaded->setTitle(QLLocalizable::localizedString("上传"));
    auto local = std::make_shared<LocalController>(pushFromMyTabVc);
    local->setTitle(QLLocalizable::localizedString("本地文件"));
    // The order is binding: tab 0 is the downloaded list, tab 1 the uploaded list and tab 2 the
    // local files. viewDidLoad and listOfTab both count on it.
    auto container = std::make_shared<AttachmentViewController>(
        std::vector<std::shared_ptr<ui::ViewController>>{downloaded, uploaded, local}, pushFromMyTabVc,
        std::move(picked));
    container->hidesBottomBarWhenPushed = true;
    return container;
}

void AttachmentViewController::viewDidLoad()
{
    PXSlideSegmentController::viewDidLoad();
    for (const auto& child : viewControllers()) {
        if (auto list = std::dynamic_pointer_cast<DownloadController>(child)) {
            // Both lists have the same class, so position decides: the first one met takes the
            // downloaded slot and a later one the uploaded slot.
            if (!ChilViewDic_.contains("DownLocalTableview")) {
                ChilViewDic_["DownLocalTableview"] = list;
                DownConVc_ = list;
            } else {
                ChilViewDic_["UploadTableview"] = list;
                UploadConVc_ = list;
            }
        } else if (auto local = std::dynamic_pointer_cast<LocalController>(child)) {
            ChilViewDic_["Local"] = local;
            LocVc_ = local;
        }
    }
    setTitle(QLLocalizable::localizedString("我的文件"));
    view()->setBackgroundColor(ui::Color::white(1));
    indicator()->setBackgroundColor(highlightColor());

    const double width = view()->bounds().width();
    auto titleView = std::make_shared<ui::View>(ui::Rect(width / 2 - 40, 0, 80, 44));
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 44 * 0.1, 80, 33));
    label->setText(QLLocalizable::localizedString("我的文件"));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(ui::Screen::main().bounds().width() > 400 ? 18 : 17));
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    titleView->addSubview(label);
    navigationItem().setTitleView(titleView);

    // Weak, because the page owns the buttons that hold these handlers; a strong pointer would
    // keep the page alive in a circle, and its destructor would never remove the bar.
    std::weak_ptr<AttachmentViewController> weak = self();
    if (pushFromMyTabVc_) {
        EditButton_ = DownloadController::makeEditButton([weak](ui::Button& button) {
            if (auto page = weak.lock())
                page->Editor(button);
        });
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(EditButton_));
    }
    if (selectAttachment_) {
        navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
        auto backButton = ui::Button::make(ui::ButtonType::Custom, {0, 0, 8.5, 16});
        if (auto image = gfx::Image::named(wire("3.0-返回.png")))
            backButton->setImage(*image);
        backButton->accessibilityIdentifier = "attachments-back";
        backButton->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
            if (auto page = weak.lock())
                page->back(static_cast<ui::Button&>(control));
        });
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(backButton));
    } else if (pushFromMyTabVc_) {
        RemoveAttachmentView_ = DownloadController::makeDeleteBar([weak](ui::Button& button) {
            if (auto page = weak.lock())
                page->RemoveAttachment(button);
        });
        // The select-all button is recognised by its tag. Only a weak pointer is kept, since the
        // bar owns the button.
        for (const auto& view : RemoveAttachmentView_->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->tag() == DownloadController::kSelectAllButtonTag)
                selectAttachmentBt_ = button;
        if (auto window = ui::Application::shared().keyWindow())
            window->addSubview(RemoveAttachmentView_);
    }
}

void AttachmentViewController::back(ui::Button&)
{
    // Dismisses the whole navigation controller instead of going back one page. Outside a
    // navigation controller it does nothing.
    if (auto nav = navigationController())
        nav->dismissViewController(true);
}

// The local files tab has no list to edit and gives null, as does a list that no longer exists, so
// callers have to check.
std::shared_ptr<DownloadController> AttachmentViewController::listOfTab() const
{
    if (indextView_ == 0)
        return DownConVc();
    if (indextView_ == 1)
        return UploadConVc();
    return nullptr;
}

// Table, edit button and delete bar together make up the editing state, and are reset together so
// that none of them still shows it.
void AttachmentViewController::endEditing()
{
    if (auto list = listOfTab())
        list->tableView()->setEditing(false, false);
    // The edit button exists only when browsing.
    if (EditButton_)
        EditButton_->setSelected(false);
    DownloadController::hideDeleteBar(RemoveAttachmentView_);
}

void AttachmentViewController::Editor(ui::Button& button)
{
    auto downloaded = DownConVc();
    if (!downloaded || downloaded->dataArray().empty()) {
        button.setSelected(false);
        DownloadController::hideDeleteBar(RemoveAttachmentView_);
        BrintUtil::showMsg(localized("没有本地附件"), "");
        return;
    }
    // The button's selected state is the editing state. It is flipped first, and the bar and the
    // table then follow it.
    button.setSelected(!button.isSelected());
    if (button.isSelected())
        DownloadController::showDeleteBar(RemoveAttachmentView_);
    else
        DownloadController::hideDeleteBar(RemoveAttachmentView_);
    if (auto list = listOfTab())
        list->tableView()->setEditing(button.isSelected(), true);
}

// Serves both buttons of the bar. The delete tag means delete; any other button is taken as
// select-all and works as a switch.
void AttachmentViewController::RemoveAttachment(ui::Button& button)
{
    if (button.tag() == DownloadController::kDeleteButtonTag) {
        auto list = listOfTab();
        if (!list)
            return;
        // Runs a copy, so the handler survives being replaced while it runs. It comes before
        // endEditing(), so it still finds the table in editing mode.
        if (auto handler = list->RemoveAttachmentBlock)
            handler();
        endEditing();
        return;
    }
    button.setSelected(!button.isSelected());
    auto list = indextView_ == 0 ? DownConVc() : UploadConVc();
    if (!list || list->dataArray().empty())
        return;
    DownloadController::selectAllRows(
        list->tableView(), static_cast<long>(list->dataArray().size()), button.isSelected());
}

void AttachmentViewController::pagerDidScroll(ui::ScrollView& scrollView)
{
    const double width = ui::Screen::main().size().width;
    // The fraction is cut off, so a tab counts once its left edge is reached. With a width of 390,
    // an offset of 389 is still tab 0 and 390 is tab 1; on the way back from tab 2, 779 already
    // gives tab 1. A width of zero falls back to tab 0 instead of dividing by it.
    indextView_ = width > 0 ? static_cast<long>(scrollView.contentOffset().x / width) : 0;
    if (EditButton_)
        EditButton_->setSelected(false);
    if (auto selectAll = selectAttachmentBt())
        selectAll->setSelected(false);
    // The bar is on screen when its top lies above the bottom edge of the screen; otherwise there
    // is nothing to hide.
    if (RemoveAttachmentView_ && RemoveAttachmentView_->frame().y() < ui::Screen::main().size().height)
        DownloadController::hideDeleteBar(RemoveAttachmentView_);
    // One list in editing mode is enough to take both out of it, which is why the loop stops after
    // the first hit. A list whose view is not loaded is passed over before its table is touched.
    for (const auto& list : {DownConVc(), UploadConVc()})
        if (list && list->isViewLoaded() && list->tableView()->isEditing()) {
            if (auto downloaded = DownConVc(); downloaded && downloaded->isViewLoaded())
                downloaded->tableView()->setEditing(false, false);
            if (auto uploaded = UploadConVc(); uploaded && uploaded->isViewLoaded())
                uploaded->tableView()->setEditing(false, false);
            break;
        }
    // When picking, there is no edit button or bar to switch.
    if (!pushFromMyTabVc_)
        return;
    if (indextView_ < 2) {
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(EditButton_));
        if (RemoveAttachmentView_)
            RemoveAttachmentView_->setHidden(false);
    } else {
        // The local files tab offers no editing, so both the button and the bar go; scrolling back
        // to tab 0 or 1 restores them.
        navigationItem().setRightBarButtonItem(nullptr);
        if (RemoveAttachmentView_)
            RemoveAttachmentView_->setHidden(true);
    }
}
