#pragma once

#include "base/BackgroundQueue.h"
#include "kits/PhotoAlbum.h"
#include "ui/CollectionViewController.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kits {

class MultiImagePicker;

class MultiImagePickerDelegate {
public:
    virtual ~MultiImagePickerDelegate() = default;
    // The chosen pictures, in the order they were chosen.
    virtual void imagePickerDidSelectAssets(MultiImagePicker&, const std::vector<PhotoAsset>&) { }
    // A picker without multiple selection reports its one picture here.
    virtual void imagePickerDidSelectAsset(MultiImagePicker&, const PhotoAsset&) { }
    virtual void imagePickerDidCancel(MultiImagePicker&) { }
    // Asked on every tap that would choose a picture (also at the maximum, so the host may say why);
    // `selectedCount` pictures are already chosen. The picker never goes past its maximum whatever
    // the answer.
    virtual bool imagePickerShouldSelectAsset(MultiImagePicker&, const std::string& /*address*/,
        std::size_t /*selectedCount*/)
    {
        return true;
    }
};

// The album grid: the photo library's pictures, newest last, four to a row. Taps choose pictures (at
// most maximumNumberOfSelection; a tap on a chosen one takes it back), "完成" hands them over once at
// least minimumNumberOfSelection are chosen, "取消" cancels. The delegate dismisses the picker. It
// is shown inside a navigation controller; its title is the caller's.
//
// Each cell has the accessibility identifier "photo-<index>", so a tour can pick by tapping.
class MultiImagePicker : public ui::CollectionViewController {
public:
    MultiImagePicker();

    std::size_t minimumNumberOfSelection = 1;
    // 0: no limit.
    std::size_t maximumNumberOfSelection = 9;
    bool allowsMultipleSelection = true;
    void setDelegate(std::weak_ptr<MultiImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The addresses of the album shown (read when the view loads; every picture at first).
    const std::vector<std::string>& assetAddresses();
    // The library's albums, and the one shown.
    std::vector<PhotoGroup> albums() const { return PhotoAlbum::shared().albums(); }
    const std::string& albumName() const { return albumName_; }
    // Shows another album by name: its pictures, none chosen. False for an unknown name.
    bool showAlbum(const std::string& name);
    // A tap on the picture at `index`: chooses it (or, with multiple selection off, reports it at
    // once) or takes it back. False when the tap changed nothing.
    bool toggleAssetAtIndex(std::size_t index);
    // The chosen pictures' indexes, in the order chosen.
    const std::vector<std::size_t>& selectedIndexes() const { return selected_; }
    bool canFinish() const;
    // The picker's own limit: whether one more may join `previousCount` chosen pictures.
    bool shouldSelectAsset(std::size_t previousCount) const;
    // "完成": reads the chosen pictures off the main loop, then hands them to the delegate.
    void finishPicking();
    void cancel();
    // Tests and the tour: chooses these pictures, in order, and finishes.
    void pick(const std::vector<std::size_t>& indexes);

    void viewDidLoad() override;
    long numberOfItemsInSection(ui::CollectionView&, long) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;

private:
    void loadAddresses();
    void loadThumbnails();
    void updateDoneButton();
    void deliver(std::vector<std::string> addresses, bool single);

    std::weak_ptr<MultiImagePickerDelegate> delegate_;
    std::vector<std::string> addresses_;
    bool addressesLoaded_ = false;
    std::string albumName_ = PhotoAlbum::kAllPhotosAlbum;
    std::vector<std::size_t> selected_;
    std::vector<gfx::Image> thumbnails_;
    std::shared_ptr<ui::BarButtonItem> doneItem_;
    // The steps of the reading chains; dropping them ends the chains.
    std::shared_ptr<std::function<void(std::size_t)>> thumbnailLoader_;
    unsigned thumbnailGeneration_ = 0;
    std::shared_ptr<std::function<void(std::size_t)>> deliverStep_;
    bool delivering_ = false;
};

} // namespace kits
