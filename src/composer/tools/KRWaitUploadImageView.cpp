/*
 * Lays out picked pictures in a grid and uploads each as it is added. A record in the shared list
 * refers weakly to its cell, and the cell is owned as a subview, so list and views are kept in
 * step by adding and removing both together. Each such change ends in layoutGrid, which places the
 * cells in list order, puts the add button behind them and updates the content size. An upload
 * reports back through its record and a notification, not through the grid.
 */
#include "composer/tools/KRWaitUploadImageView.h"

#include "composer/replybox/WaitUploadImageView.h"

#include "core/net/UploadImage.h"

#include "base/Localized.h"
#include "base/NotificationCenter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// Marks the spinner among a cell's subviews, so the upload's completion can find it again.
constexpr int kGridSpinnerTag = 1;
constexpr double kGridInset = 15;
constexpr double kGridDeleteSide = 30;
constexpr size_t kGridColumns = 4;
constexpr size_t kGridDefaultCount = 9;

gfx::Image gridButtonImage(std::string_view name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

// The cell side follows the screen, so every grid of a screen shows pictures of one size.
double gridCellSide()
{
    // On a 320-point screen this is (320 - 20) / 4 = 75.
    return (ui::Screen::main().bounds().width() - 20) / kGridColumns;
}

// The picture sits in the lower left of its cell, leaving the delete button room at the top right.
const gfx::EdgeInsets kGridPictureInsets{kGridInset, 0, 0, kGridInset};

// A cell of the grid: its picture fills the area inside the insets, whatever the picture's size (a
// photo's thumbnail is seldom the cell's size).
class WaitUploadCellButton : public ui::Button {
public:
    WaitUploadCellButton()
    {
        // Filling without distortion lets the picture overflow its frame, so it has to be clipped.
        imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        imageView()->setClipsToBounds(true);
    }
    void layoutSubviews() override
    {
        // The base layout goes first because it may place the image view itself; the frame set
        // below must be the last word. A 75-point cell gives its picture 60 by 60 at (0, 15), and
        // the max keeps a cell without a size yet from getting a negative one.
        ui::Button::layoutSubviews();
        const gfx::EdgeInsets insets = imageEdgeInsets();
        imageView()->setFrame(
            {insets.left, insets.top, std::max(0.0, bounds().width() - insets.left - insets.right),
                std::max(0.0, bounds().height() - insets.top - insets.bottom)});
    }
};

// The wheel keeps its style's size in the middle of the darkened picture, as a large spinner does.
class WaitUploadSpinner : public ui::ActivityIndicatorView {
public:
    using ui::ActivityIndicatorView::ActivityIndicatorView;
    void drawRect(gfx::Painter& painter, const ui::Rect&) override
    {
        const ui::Size wheel = sizeThatFits({});
        const ui::Rect b = bounds();
        // The smallest of the three keeps the wheel inside a tiny cell. A 36-point wheel in a
        // 60-point picture is drawn 12 points in from each side.
        const double side = std::min({wheel.width, b.width(), b.height()});
        ui::ActivityIndicatorView::drawRect(painter, {b.midX() - side / 2, b.midY() - side / 2, side, side});
    }
};

} // namespace

KRWaitUploadImageView::KRWaitUploadImageView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<KRWaitUploadImageView> KRWaitUploadImageView::make(ui::Rect frame)
{
    return std::make_shared<KRWaitUploadImageView>(frame);
}

void KRWaitUploadImageView::initSubviews()
{
    addPhoto_ = std::make_shared<WaitUploadCellButton>();
    // Undoes the filling mode set by the cell's constructor, so the add symbol is shown whole.
    addPhoto_->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    addPhoto_->setImage(gridButtonImage(wire("添加图片_发帖.png")));
    addPhoto_->setImage(gridButtonImage(wire("添加图片_发帖_h.png")), ui::StateHighlighted);
    addPhoto_->setImageEdgeInsets(kGridPictureInsets);
    addPhoto_->accessibilityIdentifier = "add-photo";
    // The buttons find their grid through the view tree, so a button kept elsewhere never calls a
    // grid that is gone.
    addPhoto_->addTarget(ui::TouchUpInside, [](ui::Control& button) {
        if (auto* grid = dynamic_cast<KRWaitUploadImageView*>(button.superviewPointer()))
            grid->addPhotoTapped();
    });
    addSubview(addPhoto_);
    imageCount = static_cast<int>(kGridDefaultCount);
    layoutGrid();
}

void KRWaitUploadImageView::addPhotoTapped()
{
    if (auto delegate = this->delegate.lock())
        delegate->waitUploadImageviewDidClickedAddPhotoBtn();
}

void KRWaitUploadImageView::setHideAddBtn(bool hide)
{
    hideAddBtn_ = hide;
    // Hiding takes effect at once; after false, the next layoutGrid decides, as it also weighs the
    // picture count.
    if (hide)
        addPhoto_->setHidden(true);
}

void KRWaitUploadImageView::addImageOnView(const std::shared_ptr<WaitUploadImage>& image)
{
    if (imageCount == 0)
        imageCount = static_cast<int>(kGridDefaultCount);
    // Compared as signed numbers: a negative imageCount refuses every picture, where an unsigned
    // comparison would turn it into a huge limit.
    if (!image || image->fullImage.isNull()
        || static_cast<long>(imageList_->size()) >= static_cast<long>(imageCount))
        return;

    const double side = gridCellSide();
    auto picture = std::make_shared<WaitUploadCellButton>();
    picture->setImage(image->smallImage);
    picture->setImageEdgeInsets(kGridPictureInsets);
    picture->accessibilityIdentifier = "wait-upload-image";
    image->imageBtn = picture;
    imageList_->push_back(image);
    addSubview(picture);

    if (!waitCircleView) {
        auto spinner = std::make_shared<WaitUploadSpinner>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        // Covers exactly the picture's area inside the insets, so the half-transparent background
        // darkens the picture and not the whole cell.
        spinner->setFrame({0, kGridInset, side - kGridInset, side - kGridInset});
        spinner->setBackgroundColor(gfx::Color::white(0, 0.5));
        spinner->setTag(kGridSpinnerTag);
        picture->addSubview(spinner);
        spinner->startAnimating();
    }

    // In a 75-point cell the button starts at x 45 and reaches down to y 30, overlapping the upper
    // right corner of the picture.
    auto remove = ui::Button::make(
        ui::ButtonType::Custom, {side - kGridDeleteSide, 0, kGridDeleteSide, kGridDeleteSide});
    remove->setImage(gridButtonImage(wire("瀑布流_发帖_删除图片.png")));
    remove->accessibilityIdentifier = "delete-photo";
    remove->addTarget(ui::TouchUpInside, [](ui::Control& button) {
        // Two steps up the tree: the delete button sits in its cell and the cell in the grid.
        // Either may be missing once the cell has been taken out, and the tap then does nothing.
        ui::View* cell = button.superviewPointer();
        if (auto* grid = dynamic_cast<KRWaitUploadImageView*>(cell ? cell->superviewPointer() : nullptr))
            grid->removePicture(button);
    });
    picture->addSubview(remove);

    // The completion holds the record itself: a picture deleted meanwhile is still marked, and never
    // another picture.
    UploadImage::uploadWithImage(image->fullImage,
        [image](const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            // Without a tag the upload failed: the record stays unmarked and no notification goes
            // out.
            if (!tag)
                return;
            // The id is stored before the success flag and the notification, so whoever reacts to
            // either finds it in place.
            image->imageId = *tag;
            image->isUploadSuccess = true;
            if (auto button = image->imageBtn.lock()) {
                for (const auto& subview : button->subviews()) {
                    if (subview->tag() != kGridSpinnerTag)
                        continue;
                    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(subview))
                        spinner->stopAnimating();
                }
            }
            base::NotificationCenter::defaultCenter().post(WaitUploadImageView::kImageUploadSuccess);
        });

    layoutGrid();
}

void KRWaitUploadImageView::layoutGrid()
{
    const double side = gridCellSide();
    // At 320 points with 75-point cells the gap is (320 - 10 - 300) / 3 = 3.33, so the fourth cell
    // ends at the right edge. Index 5 is column 1, row 1, at x 88.33 and y 78.33.
    const double gap = (bounds().width() - 10 - kGridColumns * side) / 3;
    auto frameAt = [&](size_t index) {
        return ui::Rect(10 + static_cast<double>(index % kGridColumns) * (side + gap),
            static_cast<double>(index / kGridColumns) * (side + gap), side, side);
    };
    for (size_t i = 0; i < imageList_->size(); ++i) {
        if (auto button = (*imageList_)[i]->imageBtn.lock())
            button->setFrame(frameAt(i));
    }
    // The add button takes the cell after the last picture and gets its frame even when hidden,
    // since the content height is measured from it. With four pictures it starts row 1, and the
    // height is 78.33 + 75 + 15 = 168.33.
    addPhoto_->setFrame(frameAt(imageList_->size()));
    if (addPhoto_->superview().get() != this)
        addSubview(addPhoto_);
    contentSize_ = {bounds().width(), addPhoto_->frame().y() + side + kGridInset};
    addPhoto_->setHidden(
        hideAddBtn_ || static_cast<long>(imageList_->size()) >= static_cast<long>(imageCount));
}

void KRWaitUploadImageView::removePicture(const ui::View& deleteButton)
{
    const ui::View* parent = deleteButton.superviewPointer();
    // Matches by the cell's identity. The test for a null parent matters because a record whose
    // cell is gone also locks to null and would otherwise match.
    auto found = std::find_if(imageList_->begin(), imageList_->end(),
        [parent](const auto& record) { return parent && record->imageBtn.lock().get() == parent; });
    if (found == imageList_->end())
        return;
    // Keeps the record alive for its upload, which still marks it.
    std::shared_ptr<WaitUploadImage> record = *found;
    if (auto button = record->imageBtn.lock())
        button->removeFromSuperview();
    imageList_->erase(found);
    layoutGrid();
    // Told last, so the delegate sees the shortened list and the new content size.
    if (auto delegate = this->delegate.lock())
        delegate->waitUploadImageviewDidRemovedPhotoBtn();
}
