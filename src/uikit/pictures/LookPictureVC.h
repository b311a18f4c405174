#pragma once

#include "base/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "uikit/pictures/DV_ImagesZoomController.h"

#include <memory>
#include <string>
#include <vector>

// The full-screen picture viewer: the pictures side by side on black, a translucent top bar (back,
// page number, save) and the rotation buttons. A single tap on a picture closes it. Presented modally.
class LookPictureVC : public ui::ViewController {
public:
    static constexpr const char* kIdentifier = "LookPictureVC";

    // Opens on picture `index`; `stopSaveImg` refuses saving (pictures of paid-reading channels).
    LookPictureVC(std::vector<std::string> imageStrs, int32_t index, bool stopSaveImg = false);

    const std::vector<std::string>& imageStrs() const { return imageStrs_; }
    int32_t index() const { return index_; }
    bool isStopSaveImg() const { return stopSaveImg_; }

    const std::shared_ptr<DV_ImagesZoomController>& img() const { return img_; }
    const std::shared_ptr<ui::View>& naviView() const { return naviView_; }
    const std::shared_ptr<ui::Label>& pageLabel() const { return pageLabel_; }
    // "3/5" for row 2 of 5.
    void setPage(long row, long count);

    void viewDidLoad() override;
    // Full screen: a navigation controller around the viewer keeps its bar hidden.
    void viewWillAppear(bool animated) override;
    void back();
    void save();

private:
    std::vector<std::string> imageStrs_;
    int32_t index_ = 0;
    bool stopSaveImg_ = false;
    std::shared_ptr<DV_ImagesZoomController> img_;
    std::shared_ptr<ui::View> naviView_;
    std::shared_ptr<ui::Label> pageLabel_;
    base::ObserverToken clicked_;
};
