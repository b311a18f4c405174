/*
 * Arranges pictures chosen for a post in four columns, with an add button in the cell after the
 * last one. addImageOnView gives an accepted record a cell and starts its upload at once; the
 * completion writes the result into the record and posts a notification. Taps reach the grid
 * through the view tree and are passed on to the delegate. Adding and removing both end in
 * layoutGrid, so positions follow the order of imageList_.
 */
#include "composer/KRWaitUploadImageView.h"

#include "composer/WaitUploadImageView.h"

#include "core/net/UploadImage.h"

#include "base/NotificationCenter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// Marks the spinner among a cell's subviews, so that the upload's completion can find it without
// holding a pointer to it.
constexpr int kSpinnerTag = 1;
constexpr double kInset = 15;
constexpr double kDeleteSide = 30;
constexpr size_t kColumns = 4;
constexpr size_t kDefaultCount = 9;

gfx::Image gridImage(std::string_view name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

// The cell side follows the screen, so every grid of a screen shows pictures of one size.
double cellSide()
{
    // On a screen 320 wide this gives (320 - 20) / 4 = 75.
    return (ui::Screen::main().bounds().width() - 20) / kColumns;
}

// The picture sits in the lower left of its cell, leaving the delete button room at the top right.
const gfx::EdgeInsets kPictureInsets{kInset, 0, 0, kInset};

// A cell of the grid: its picture fills the area inside the insets, whatever the picture's size (a
// photo's thumbnail is seldom the cell's size).
class GridCellButton : public ui::Button {
public:
    GridCellButton()
    {
        imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        imageView()->setClipsToBounds(true);
    }
    void layoutSubviews() override
    {
        // The base layout must run first, since the frame set below replaces the one it gives the
        // picture. In a cell of side 75 the picture gets 60 by 60 at (0, 15); the zero limits
        // cover a cell that has no size yet.
        ui::Button::layoutSubviews();
        const gfx::EdgeInsets insets = imageEdgeInsets();
        imageView()->setFrame({insets.left, insets.top, std::max(0.0, bounds().width() - insets.left - insets.right),
            std::max(0.0, bounds().height() - insets.top - insets.bottom)});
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
    addPhoto_ = std::make_shared<GridCellButton>();
    // Replaces the fill mode set by the cell's constructor, so the add symbol is shown whole and
    // not cropped.
    addPhoto_->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    addPhoto_->setImage(gridImage("添加图片_发帖.png"));
    addPhoto_->setImage(gridImage("添加图片_发帖_h.png"), ui::StateHighlighted);
    addPhoto_->setImageEdgeInsets(kPictureInsets);
    addPhoto_->accessibilityIdentifier = "add-photo";
    // The buttons find their grid through the view tree, so a button kept elsewhere never calls a
    // grid that is gone.
    addPhoto_->addTarget(ui::TouchUpInside, [](ui::Control& button) {
        if (auto* grid = dynamic_cast<KRWaitUploadImageView*>(button.superviewPointer()))
            grid->addPhotoTapped();
    });
    addSubview(addPhoto_);
    // Must come before layoutGrid, which hides the add button once the list reaches this count; a
    // count of 0 would hide it even with no pictures.
    imageCount = static_cast<int>(kDefaultCount);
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
    // Only hiding acts at once. Showing also depends on the picture count, so that decision is
    // left to layoutGrid.
    if (hide)
        addPhoto_->setHidden(true);
}

void KRWaitUploadImageView::addImageOnView(const std::shared_ptr<WaitUploadImage>& image)
{
    if (imageCount == 0)
        imageCount = static_cast<int>(kDefaultCount);
    // Both sides are compared as signed numbers: a negative imageCount then refuses the picture,
    // where an unsigned comparison would turn it into a huge limit.
    if (!image || image->fullImage.isNull()
        || static_cast<long>(imageList_->size()) >= static_cast<long>(imageCount))
        return;

    const double side = cellSide();
    auto picture = std::make_shared<GridCellButton>();
    picture->setImage(image->smallImage);
    picture->setImageEdgeInsets(kPictureInsets);
    picture->accessibilityIdentifier = "wait-upload-image";
    // The record refers to its button weakly, so it does not keep a removed cell alive.
    image->imageBtn = picture;
    imageList_->push_back(image);
    addSubview(picture);

    if (!waitCircleView) {
        auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setFrame({0, kInset, side - kInset, side - kInset});
        spinner->setBackgroundColor(gfx::Color::white(0, 0.5));
        spinner->setTag(kSpinnerTag);
        picture->addSubview(spinner);
        spinner->startAnimating();
    }

    // With a side of 75 the button starts at x 45 and overlaps the picture's corner by 15 points
    // each way. It is added after the spinner, so it lies above it and can be tapped during an
    // upload.
    auto remove = ui::Button::make(ui::ButtonType::Custom, {side - kDeleteSide, 0, kDeleteSide, kDeleteSide});
    remove->setImage(gridImage("瀑布流_发帖_删除图片.png"));
    remove->accessibilityIdentifier = "delete-photo";
    remove->addTarget(ui::TouchUpInside, [](ui::Control& button) {
        // The delete button sits in the cell and the cell in the grid, hence two steps up; a cell
        // already taken out has no superview and the tap does nothing.
        ui::View* cell = button.superviewPointer();
        if (auto* grid = dynamic_cast<KRWaitUploadImageView*>(cell ? cell->superviewPointer() : nullptr))
            grid->removePicture(button);
    });
    picture->addSubview(remove);

    // The completion holds the record itself: a picture deleted meanwhile is still marked, and never
    // another picture.
    UploadImage::uploadWithImage(
        image->fullImage, [image](const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            if (!tag)
                return;
            image->imageId = *tag;
            image->isUploadSuccess = true;
            if (auto button = image->imageBtn.lock()) {
                for (const auto& subview : button->subviews()) {
                    if (subview->tag() != kSpinnerTag)
                        continue;
                    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(subview))
                        spinner->stopAnimating();
                }
            }
            // Posted after the record is marked, so an observer that looks at the records finds
            // this one finished.
            base::NotificationCenter::defaultCenter().post(WaitUploadImageView::kImageUploadSuccess);
        });

    layoutGrid();
}

void KRWaitUploadImageView::layoutGrid()
{
    const double side = cellSide();
    // The width left after a margin of 10 and four cells is shared by the three gaps. At 320 wide
    // with side 75 the gap is 3.33, so index 5 lands in column 1, row 1, at x 88.33 and y 78.33.
    const double gap = (bounds().width() - 10 - kColumns * side) / 3;
    auto frameAt = [&](size_t index) {
        return ui::Rect(10 + static_cast<double>(index % kColumns) * (side + gap),
            static_cast<double>(index / kColumns) * (side + gap), side, side);
    };
    for (size_t i = 0; i < imageList_->size(); ++i) {
        if (auto button = (*imageList_)[i]->imageBtn.lock())
            button->setFrame(frameAt(i));
    }
    // The add button gets a frame even when it ends up hidden, because the content height below is
    // measured from its row.
    addPhoto_->setFrame(frameAt(imageList_->size()));
    if (addPhoto_->superview().get() != this)
        addSubview(addPhoto_);
    contentSize_ = {bounds().width(), addPhoto_->frame().y() + side + kInset};
    addPhoto_->setHidden(
        hideAddBtn_ || static_cast<long>(imageList_->size()) >= static_cast<long>(imageCount));
}

void KRWaitUploadImageView::removePicture(const ui::View& deleteButton)
{
    const ui::View* parent = deleteButton.superviewPointer();
    // The check on parent matters: a record whose button is gone also yields null, and two nulls
    // would otherwise match.
    auto found = std::find_if(imageList_->begin(), imageList_->end(), [parent](const auto& record) {
        return parent && record->imageBtn.lock().get() == parent;
    });
    if (found == imageList_->end())
        return;
    // Keeps the record alive for its upload, which still marks it.
    std::shared_ptr<WaitUploadImage> record = *found;
    if (auto button = record->imageBtn.lock())
        button->removeFromSuperview();
    imageList_->erase(found);
    // The grid is laid out again before the delegate is told, so the delegate finds it already up
    // to date.
    layoutGrid();
    if (auto delegate = this->delegate.lock())
        delegate->waitUploadImageviewDidRemovedPhotoBtn();
}
