#pragma once

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "uikit/pictures/ZoomImgItem.h"

#include <memory>
#include <string>
#include <vector>

class LookPictureVC;

// The viewer's pages: a table turned on its side, one row per picture, so that its vertical paging
// runs horizontally, with the two rotation buttons. Make it with make().
class DV_ImagesZoomController : public ui::View,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static std::shared_ptr<DV_ImagesZoomController> make(ui::Rect frame, ui::Size imgViewSize);
    DV_ImagesZoomController(ui::Rect frame, ui::Size imgViewSize);

    // The addresses and the row to show first.
    void updateImageDate(const std::vector<std::string>& imgs, long selectIndex);
    // The row on show.
    long currentRow() const;
    void rotationAngle(int degrees);
    void savePicture();
    void leftRotationBtnClicked();
    void rightRotationBtnClicked();
    // Shows or hides the screen's top bar and the rotation buttons.
    void clickedPicture();

    std::weak_ptr<LookPictureVC> delegate;
    ui::Size v_size() const { return v_size_; }
    const std::vector<std::string>& imgs() const { return imgs_; }
    const std::shared_ptr<ui::TableView>& m_TableView() const { return table_; }
    const std::shared_ptr<ui::Button>& leftRotationBtn() const { return leftRotationBtn_; }
    const std::shared_ptr<ui::Button>& rightRotationBtn() const { return rightRotationBtn_; }
    // The page of the row on show, if its cell is on screen.
    std::shared_ptr<ZoomImgItem> currentCell() const;

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

private:
    void build();
    void updatePageLabel();

    ui::Size v_size_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Button> leftRotationBtn_;
    std::shared_ptr<ui::Button> rightRotationBtn_;
    std::vector<std::string> imgs_;
    base::ObserverToken clicked_;
};
