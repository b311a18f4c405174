/*
 * Shows a grid of the library's pictures and hands the chosen ones to a delegate. addresses_ and
 * thumbnails_ run in parallel, and selected_ holds indexes into them in the order chosen, so the
 * three are replaced together when another album is shown. Thumbnails and chosen pictures are both
 * read through PhotoAlbum in chains, where the end of one read starts the next. Taps go through
 * toggleAssetAtIndex() and the done button through finishPicking(); deliver() does the reading and
 * the handing over. While delivering_ is set, taps and album changes are refused.
 */
#include "kits/MultiImagePicker.h"

#include "base/Localized.h"
#include "base/Text.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>

namespace kits {

namespace {

constexpr double kPickerGap = 4;
constexpr long kPickerColumns = 4;
constexpr const char* kPickerCell = "PickerPhotoCell";

std::shared_ptr<ui::CollectionViewFlowLayout> pickerLayout()
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    double width = ui::Screen::main().size().width;
    // Four columns need five gaps: three between cells and one at either edge. A width of 375
    // gives (375 - 20) / 4 = 88.75, rounded down to 88. Rounding up would make the row wider than
    // the screen and push the fourth cell to the next line.
    double side = std::floor((width - kPickerGap * (kPickerColumns + 1)) / kPickerColumns);
    layout->itemSize = {side, side};
    layout->minimumInteritemSpacing = kPickerGap;
    layout->minimumLineSpacing = kPickerGap;
    layout->sectionInset = {kPickerGap, kPickerGap, kPickerGap, kPickerGap};
    return layout;
}

// A thumbnail with a mark when chosen.
class PickerPhotoCell : public ui::CollectionViewCell {
public:
    PickerPhotoCell()
    {
        photo_ = std::make_shared<ui::ImageView>();
        photo_->setContentMode(ui::ContentMode::ScaleAspectFill);
        photo_->setClipsToBounds(true);
        photo_->setBackgroundColor(gfx::Color::rgb(220, 220, 220));
        contentView()->addSubview(photo_);
        mark_ = std::make_shared<ui::View>();
        mark_->setBackgroundColor(gfx::Color::rgb(255, 102, 0));
        mark_->setCornerRadius(9);
        mark_->setHidden(true);
        contentView()->addSubview(mark_);
    }
    void show(const gfx::Image& thumbnail, bool chosen)
    {
        photo_->setImage(thumbnail);
        mark_->setHidden(!chosen);
        setAlpha(1);
    }
    void layoutSubviews() override
    {
        ui::CollectionViewCell::layoutSubviews();
        gfx::Rect b = contentView()->bounds();
        photo_->setFrame(b);
        // Sits 6 points from the top and right edges: 24 is the 18-point side plus the margin. The
        // corner radius of 9 set in the constructor is half that side, which makes the mark a
        // circle, so the two numbers must change together.
        mark_->setFrame({b.width() - 24, 6, 18, 18});
    }

private:
    std::shared_ptr<ui::ImageView> photo_;
    std::shared_ptr<ui::View> mark_;
};

} // namespace

MultiImagePicker::MultiImagePicker()
    : ui::CollectionViewController(pickerLayout())
{
}

void MultiImagePicker::loadAddresses()
{
    // The list is read once and then kept, so indexes in selected_ go on meaning the same pictures
    // even if the library changes while the picker is open.
    if (addressesLoaded_)
        return;
    addressesLoaded_ = true;
    addresses_ = PhotoAlbum::shared().assetAddresses();
    // Empty images hold the places until loadThumbnails() fills them, and keep thumbnails_ as long
    // as addresses_.
    thumbnails_.assign(addresses_.size(), gfx::Image());
}

const std::vector<std::string>& MultiImagePicker::assetAddresses()
{
    loadAddresses();
    return addresses_;
}

void MultiImagePicker::viewDidLoad()
{
    loadAddresses();
    auto collection = collectionView();
    collection->setBackgroundColor(gfx::Color::white(1));
    collection->alwaysBounceVertical = true;
    collection->registerCell(kPickerCell, [] { return std::make_shared<PickerPhotoCell>(); });

    // The picker holds doneItem_, whose handler holds this pointer. A strong one would form a
    // cycle and keep the picker alive for good.
    std::weak_ptr<MultiImagePicker> weak = sharedAs<MultiImagePicker>();
    auto cancelItem
        = std::make_shared<ui::BarButtonItem>(base::localizedString("取消"), [weak](ui::BarButtonItem&) {
              if (auto self = weak.lock())
                  self->cancel();
          });
    cancelItem->tag = 1;
    navigationItem().setLeftBarButtonItem(cancelItem);
    doneItem_
        = std::make_shared<ui::BarButtonItem>(base::localizedString("完成"), [weak](ui::BarButtonItem&) {
              if (auto self = weak.lock())
                  self->finishPicking();
          });
    navigationItem().setRightBarButtonItem(doneItem_);
    updateDoneButton();

    loadThumbnails();
}

void MultiImagePicker::loadThumbnails()
{
    // Thumbnails come off the main loop, one after another, each shown as it comes. A new chain
    // (another album) drops the one before.
    std::weak_ptr<MultiImagePicker> weak = sharedAs<MultiImagePicker>();
    // The chain walks its own copy, so showAlbum() can replace addresses_ while a read is under
    // way.
    auto addresses = addresses_;
    const unsigned generation = ++thumbnailGeneration_;
    auto loadNext = std::make_shared<std::function<void(size_t)>>();
    // The function refers to itself weakly; a strong pointer stored inside it would keep it from
    // ever being freed.
    std::weak_ptr<std::function<void(size_t)>> weakNext = loadNext;
    *loadNext = [weak, addresses, weakNext, generation](size_t index) {
        auto self = weak.lock();
        if (!self || index >= addresses.size())
            return;
        // Locked here and captured by the completion, so the function outlives the read even if
        // thumbnailLoader_ is replaced meanwhile.
        auto next = weakNext.lock();
        PhotoAlbum::shared().assetForAddress(
            addresses[index], [weak, index, next, generation](std::optional<PhotoAsset> asset) {
                auto self = weak.lock();
                // A read of the album shown before has no place here.
                if (!self || generation != self->thumbnailGeneration_)
                    return;
                if (asset && index < self->thumbnails_.size()) {
                    self->thumbnails_[index] = asset->thumbnail;
                    // The cell may have scrolled out of view, in which case there is nothing to
                    // update now; cellForItemAtIndexPath() takes the picture from thumbnails_ when
                    // the cell is needed again.
                    if (auto cell = std::dynamic_pointer_cast<PickerPhotoCell>(
                            self->collectionView()->cellForItemAtIndexPath({0, static_cast<long>(index)}))) {
                        bool chosen = std::find(self->selected_.begin(), self->selected_.end(), index)
                            != self->selected_.end();
                        cell->show(asset->thumbnail, chosen);
                    }
                }
                // Goes on even when this picture could not be read, so one missing file does not
                // stop the thumbnails after it.
                if (next)
                    (*next)(index + 1);
            });
    };
    thumbnailLoader_ = loadNext;
    (*loadNext)(0);
}

bool MultiImagePicker::showAlbum(const std::string& name)
{
    if (delivering_)
        return false;
    for (PhotoGroup& group : albums()) {
        if (group.name != name)
            continue;
        albumName_ = name;
        // Marks the list as loaded so that loadAddresses(), run later by viewDidLoad(), does not
        // replace this album with the whole library.
        addressesLoaded_ = true;
        addresses_ = std::move(group.addresses);
        thumbnails_.assign(addresses_.size(), gfx::Image());
        // The old indexes refer to the previous album's addresses and would now name different
        // pictures.
        selected_.clear();
        // Before the view is loaded there is nothing to refresh; viewDidLoad() will do the same
        // work with the new addresses.
        if (isViewLoaded()) {
            collectionView()->reloadData();
            updateDoneButton();
            loadThumbnails();
        }
        return true;
    }
    return false;
}

long MultiImagePicker::numberOfItemsInSection(ui::CollectionView&, long)
{
    return static_cast<long>(assetAddresses().size());
}

std::shared_ptr<ui::CollectionViewCell> MultiImagePicker::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kPickerCell, indexPath);
    size_t index = static_cast<size_t>(indexPath.item());
    cell->accessibilityIdentifier = "photo-" + std::to_string(index);
    if (auto photo = std::dynamic_pointer_cast<PickerPhotoCell>(cell)) {
        bool chosen = std::find(selected_.begin(), selected_.end(), index) != selected_.end();
        // Shows an empty image while the thumbnail is still being read. The mark is set from
        // selected_ every time, because a reused cell may still carry another picture's state.
        photo->show(index < thumbnails_.size() ? thumbnails_[index] : gfx::Image(), chosen);
    }
    return cell;
}

void MultiImagePicker::didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    // The picker keeps its own ordered choice; the view's selection is only the tap.
    collectionView.deselectItem(indexPath, false);
    if (indexPath.item() >= 0)
        toggleAssetAtIndex(static_cast<size_t>(indexPath.item()));
}

bool MultiImagePicker::toggleAssetAtIndex(size_t index)
{
    loadAddresses();
    if (index >= addresses_.size() || delivering_)
        return false;
    if (!allowsMultipleSelection) {
        // With single selection a tap replaces the choice and delivers at once, without asking the
        // delegate or checking the limits.
        selected_ = {index};
        deliver({addresses_[index]}, true);
        return true;
    }
    auto found = std::find(selected_.begin(), selected_.end(), index);
    if (found != selected_.end()) {
        // Erasing keeps the order of the rest: taking 2 back from 5, 2, 7 leaves 5, 7.
        selected_.erase(found);
    } else {
        auto delegate = delegate_.lock();
        // The delegate is asked before the picker's own limit is checked, so it hears of taps
        // beyond the maximum too. With 9 of 9 chosen it gets 9, and shouldSelectAsset(9) then
        // refuses because 10 is more than 9.
        if (delegate && !delegate->imagePickerShouldSelectAsset(*this, addresses_[index], selected_.size()))
            return false;
        if (!shouldSelectAsset(selected_.size()))
            return false;
        selected_.push_back(index);
    }
    if (isViewLoaded()) {
        bool chosen = std::find(selected_.begin(), selected_.end(), index) != selected_.end();
        // Updates the one visible cell instead of reloading the grid. The index is valid for
        // thumbnails_ because it was checked against addresses_, which has the same length.
        if (auto cell = std::dynamic_pointer_cast<PickerPhotoCell>(
                collectionView()->cellForItemAtIndexPath({0, static_cast<long>(index)})))
            cell->show(thumbnails_[index], chosen);
        updateDoneButton();
    }
    return true;
}

bool MultiImagePicker::shouldSelectAsset(size_t previousCount) const
{
    return maximumNumberOfSelection == 0 || previousCount + 1 <= maximumNumberOfSelection;
}

bool MultiImagePicker::canFinish() const
{
    // The empty test matters when the minimum is 0, where the size test alone would let an empty
    // choice through.
    return !delivering_ && !selected_.empty() && selected_.size() >= minimumNumberOfSelection;
}

void MultiImagePicker::updateDoneButton()
{
    if (!doneItem_)
        return;
    doneItem_->enabled = canFinish();
    // With three pictures chosen, "%ld" is replaced by "3". The text is looked up with the
    // placeholder still in it, so a translation can put the number where it belongs.
    doneItem_->title = selected_.empty()
        ? base::localizedString("完成")
        : base::replaceAll(base::localizedString("完成(%ld)"), "%ld", std::to_string(selected_.size()));
    // The bar reads its items when they are set again.
    navigationItem().setRightBarButtonItem(doneItem_);
}

void MultiImagePicker::finishPicking()
{
    // Checked again here because the method is public and pick() calls it directly, without the
    // button's enabled state in between.
    if (!canFinish())
        return;
    std::vector<std::string> chosen;
    for (size_t index : selected_)
        chosen.push_back(addresses_[index]);
    deliver(std::move(chosen), false);
}

void MultiImagePicker::deliver(std::vector<std::string> addresses, bool single)
{
    // Set before the button is updated, since canFinish() reads it and so disables the button
    // during the reads.
    delivering_ = true;
    updateDoneButton();
    // Read one after another so the pictures keep the order chosen.
    auto read = std::make_shared<std::vector<PhotoAsset>>();
    auto step = std::make_shared<std::function<void(size_t)>>();
    // Weak for the same reason as in loadThumbnails(): the function must not own itself.
    std::weak_ptr<std::function<void(size_t)>> weakStep = step;
    std::weak_ptr<MultiImagePicker> weak = sharedAs<MultiImagePicker>();
    *step = [weak, addresses, read, single, weakStep](size_t index) {
        auto self = weak.lock();
        if (!self)
            return;
        // One step past the last address means the reads are done. With three addresses, steps 0
        // to 2 read and step 3 reports.
        if (index == addresses.size()) {
            // The picker is made usable again before the delegate is called, so the delegate may
            // at once choose pictures or switch albums.
            self->delivering_ = false;
            // The running function is still held by its caller's pointer, so dropping the member
            // does not destroy it in the middle of this call. `self` likewise keeps the picker
            // alive if the delegate lets go of it.
            self->deliverStep_.reset();
            self->updateDoneButton();
            auto delegate = self->delegate_.lock();
            if (!delegate)
                return;
            // If not one of the chosen pictures could be read, the delegate is told of a cancel
            // instead of getting an empty list.
            if (read->empty())
                delegate->imagePickerDidCancel(*self);
            else if (single)
                delegate->imagePickerDidSelectAsset(*self, read->front());
            else
                delegate->imagePickerDidSelectAssets(*self, *read);
            return;
        }
        auto next = weakStep.lock();
        PhotoAlbum::shared().assetForAddress(addresses[index], [read, next, index](std::optional<PhotoAsset> asset) {
            // A picture gone from the library since it was shown is left out.
            if (asset)
                read->push_back(std::move(*asset));
            if (next)
                (*next)(index + 1);
        });
    };
    deliverStep_ = step;
    (*step)(0);
}

void MultiImagePicker::cancel()
{
    delivering_ = false;
    deliverStep_.reset();
    if (auto delegate = delegate_.lock())
        delegate->imagePickerDidCancel(*this);
}

void MultiImagePicker::pick(const std::vector<size_t>& indexes)
{
    // Multiple selection is switched on for the loop, because otherwise the first toggle would
    // deliver at once. The delegate and the maximum still apply to every index, and an index given
    // twice is chosen and then taken back.
    bool multiple = allowsMultipleSelection;
    allowsMultipleSelection = true;
    selected_.clear();
    for (size_t index : indexes)
        toggleAssetAtIndex(index);
    allowsMultipleSelection = multiple;
    // For a single-selection picker the first accepted index is delivered and the others are
    // ignored.
    if (!multiple && !selected_.empty()) {
        deliver({addresses_[selected_.front()]}, true);
        return;
    }
    finishPicking();
}

} // namespace kits
