/*
 * Shows a list of pictures as the rows of a table turned a quarter to the left, one row to a page.
 * make() constructs the view and then builds the table and buttons; updateImageDate() supplies the
 * addresses, which cellForRowAtIndexPath() passes to reusable cells. The row on show is worked out
 * from the scroll offset, and rotating and saving go to that row's cell. When scrolling stops, the
 * row and the picture count are reported to the delegate screen, whose bar is also shown and
 * hidden together with the rotation buttons.
 */
#include "uikit/pictures/DV_ImagesZoomController.h"

#include "base/Localized.h"
#include "uikit/pictures/LookPictureVC.h"
#include "uikit/screens/Rows.h"

#include <cmath>

std::shared_ptr<DV_ImagesZoomController> DV_ImagesZoomController::make(ui::Rect frame, ui::Size imgViewSize)
{
    // Construction takes two steps because build() needs a shared pointer to this object, and
    // there is none until make_shared has returned.
    auto pages = std::make_shared<DV_ImagesZoomController>(frame, imgViewSize);
    pages->build();
    return pages;
}

DV_ImagesZoomController::DV_ImagesZoomController(ui::Rect frame, ui::Size imgViewSize)
    : ui::View(frame)
    , v_size_(imgViewSize)
{
}

void DV_ImagesZoomController::build()
{
    const double w = bounds().width(), h = bounds().height();
    auto self = sharedAs<DV_ImagesZoomController>();

    // The table is as wide as the view is high; turned a quarter to the left, its rows run from left
    // to right and its vertical paging becomes horizontal.
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, h, w}, ui::TableViewStyle::Plain);
    // The turn is about the centre, so the table must be centred first on the view. For a 320 by
    // 480 view, the table is 480 by 320 around (160, 240), and once turned it covers exactly 320
    // by 480.
    table_->setCenter({w / 2, h / 2});
    table_->setTransform(gfx::AffineTransform::rotation(-M_PI / 2));
    table_->pagingEnabled = true;
    table_->showsVerticalScrollIndicator = false;
    table_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table_->setBackgroundView(nullptr);
    table_->setBackgroundColor(ui::Color::black());
    table_->registerClass<ZoomImgItem>(ZoomImgItem::kReuseIdentifier);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    addSubview(table_);

    const auto rotationButton = [](ui::Rect frame, const char* image) {
        auto button = ui::Button::make(ui::ButtonType::Custom, frame);
        button->setImage(gfx::Image::named(image).value_or(gfx::Image()));
        button->setContentMode(ui::ContentMode::ScaleAspectFit);
        button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
        button->setBackgroundColor(ui::Color::black());
        button->setAlpha(0.7);
        button->setCornerRadius(5);
        button->setClipsToBounds(true);
        return button;
    };
    // The blocks below hold a weak pointer: this view owns the buttons, so a strong one would keep
    // the view alive through its own children.
    std::weak_ptr<DV_ImagesZoomController> weak = self;
    // The two buttons leave a gap of 20 around the middle: in a width of 320 the left one spans
    // 106 to 150 and the right one 170 to 214.
    leftRotationBtn_ = rotationButton({w / 2 - 54, h - 44, 44, 44}, wire("查看图片_leftRotation.png"));
    leftRotationBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto pages = weak.lock())
            pages->leftRotationBtnClicked();
    });
    addSubview(leftRotationBtn_);
    rightRotationBtn_ = rotationButton({w / 2 + 10, h - 44, 44, 44}, wire("查看图片_rightRotation.png"));
    rightRotationBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto pages = weak.lock())
            pages->rightRotationBtnClicked();
    });
    addSubview(rightRotationBtn_);

    clicked_ = base::NotificationCenter::defaultCenter().addObserver(
        DV_ImageZoomView::kClickedPicture, [weak](const base::Notification&) {
            if (auto pages = weak.lock())
                pages->clickedPicture();
        });
}

void DV_ImagesZoomController::updateImageDate(const std::vector<std::string>& imgs, long selectIndex)
{
    imgs_ = imgs;
    // The reload comes before the scroll, so that the table already knows the row it is sent to.
    table_->reloadData();
    // An index that is 0, negative or past the end leaves the offset as it is; with 5 pictures, 1
    // to 4 scroll. The size is cast to keep the comparison signed.
    if (selectIndex >= 1 && selectIndex < static_cast<long>(imgs_.size()))
        table_->scrollToRow({0, selectIndex}, ui::TableViewScrollPosition::Top, false);
}

long DV_ImagesZoomController::currentRow() const
{
    const double width = bounds().width();
    // Rows are as high as the view is wide, so offset 640 at width 320 is row 2. The division
    // truncates: at 500, midway through a swipe, it still gives row 1. A view without width gives
    // 0 instead of dividing by zero.
    return width > 0 ? static_cast<long>(table_->contentOffset().y / width) : 0;
}

std::shared_ptr<ZoomImgItem> DV_ImagesZoomController::currentCell() const
{
    // Null when the table has no cell for that row, so callers must test the result.
    return std::dynamic_pointer_cast<ZoomImgItem>(table_->cellForRowAtIndexPath({0, currentRow()}));
}

void DV_ImagesZoomController::rotationAngle(int degrees)
{
    if (auto cell = currentCell())
        cell->rotationAngle(degrees);
}

void DV_ImagesZoomController::savePicture()
{
    if (auto cell = currentCell())
        cell->savePicture();
}

void DV_ImagesZoomController::leftRotationBtnClicked()
{
    rotationAngle(-90);
}

void DV_ImagesZoomController::rightRotationBtnClicked()
{
    rotationAngle(90);
}

void DV_ImagesZoomController::clickedPicture()
{
    // Without a screen or its bar nothing changes, the buttons included. The bar's own state
    // decides the direction, which keeps bar and buttons in step.
    auto screen = delegate.lock();
    auto bar = screen ? screen->naviView() : nullptr;
    if (!bar)
        return;
    const bool show = bar->isHidden();
    bar->setHidden(!show);
    leftRotationBtn_->setHidden(!show);
    rightRotationBtn_->setHidden(!show);
}

long DV_ImagesZoomController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(imgs_.size());
}

std::shared_ptr<ui::TableViewCell> DV_ImagesZoomController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<ZoomImgItem>(table, ZoomImgItem::kReuseIdentifier);
    // The size must be set before the address, because setImgName() resets the page to the stored
    // size.
    cell->setSize(bounds().size);
    if (auto* item = rowAt(imgs_, indexPath))
        cell->setImgName(*item);
    return cell;
}

double DV_ImagesZoomController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The table's height before the turn is the view's width, so one row fills one page.
    // currentRow() divides by the same width; the two must change together.
    return bounds().width();
}

void DV_ImagesZoomController::scrollViewDidEndDragging(ui::ScrollView&, bool)
{
    // Covers a drag that stops dead. If the table glides on, the label is set again in
    // scrollViewDidEndDecelerating() with the row it settles on.
    updatePageLabel();
}

void DV_ImagesZoomController::scrollViewDidEndDecelerating(ui::ScrollView&)
{
    updatePageLabel();
}

void DV_ImagesZoomController::updatePageLabel()
{
    if (auto screen = delegate.lock())
        screen->setPage(currentRow(), static_cast<long>(imgs_.size()));
}
