/*
 * Assembles the three file pages into one sliding container and dresses it once its view loads.
 * The factory creates and titles the pages, hands the opener's flag to each page and to the
 * container, and the base class takes the pages over.
 */
#include "composer/AttachmentViewController.h"

#include "composer/DownloadController.h"
#include "composer/LocalController.h"
#include "core/util/QLLocalizable.h"

#include "ui/Label.h"
#include "ui/Screen.h"

AttachmentViewController::AttachmentViewController(
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers)
    : PXSlideSegmentController(std::move(viewControllers))
{
    setIndicatorInsets({0, 8, 0, 8});
}

std::shared_ptr<AttachmentViewController> AttachmentViewController::makeWithFilePages(bool pushFromMyTabVc)
{
    auto downloaded = std::make_shared<DownloadController>();
    downloaded->setTitle(QLLocalizable::localizedString("下载"));
    downloaded->setPushFromMyTabVc(pushFromMyTabVc);
    // The same class serves the downloaded and the uploaded files; the upload flag and the plain
    // table style set this page apart.
    auto uploaded = std::make_shared<DownloadController>(ui::TableViewStyle::Plain);
    uploaded->setTitle(QLLocalizable::localizedString("上传"));
    uploaded->setPushFromMyTabVc(pushFromMyTabVc);
    uploaded->setReadToUploadFile(true);
    auto local = std::make_shared<LocalController>();
    local->setTitle(QLLocalizable::localizedString("本地文件"));
    local->setPush(pushFromMyTabVc);
    auto container = std::make_shared<AttachmentViewController>(
        std::vector<std::shared_ptr<ui::ViewController>>{downloaded, uploaded, local});
    container->setPushFromMyTabVc(pushFromMyTabVc);
    return container;
}

void AttachmentViewController::viewDidLoad()
{
    PXSlideSegmentController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    indicator()->setBackgroundColor(highlightColor());

    // The 80-point title box is centred by hand: a view 320 wide puts it at x 120 to 200. The
    // label inside starts at 4.4 and ends at 37.4 of the 44 points.
    const double width = view()->bounds().width();
    auto titleView = std::make_shared<ui::View>(ui::Rect(width / 2 - 40, 0, 80, 44));
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 44 * 0.1, 80, 33));
    label->setText(QLLocalizable::localizedString("我的文件"));
    label->setTextAlignment(gfx::TextAlignment::Center);
    // Only screens wider than 400 points get the larger font: 414 gives 18, while 375 and exactly
    // 400 give 17.
    label->setFont(gfx::Font::systemFont(ui::Screen::main().bounds().width() > 400 ? 18 : 17));
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    titleView->addSubview(label);
    navigationItem().setTitleView(titleView);
}
