#pragma once

#include "composer/public/WaitUploadImage.h"

#include "uikit/screens/KRViewController.h"

#include "ui/ImageView.h"

#include <memory>
#include <string>
#include <vector>

// The picture channel's composer. A first version: a titled page with its own back button, showing
// the pictures its opener picked, in order.
class KRWaterfallNewPostVC : public KRViewController {
public:
    const std::string& pindaoId() const { return pindaoId_; }
    void setPindaoId(std::string value) { pindaoId_ = std::move(value); }
    const std::vector<std::shared_ptr<WaitUploadImage>>& assets() const { return assets_; }
    void setAssets(std::vector<std::shared_ptr<WaitUploadImage>> assets) { assets_ = std::move(assets); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Closes the composer: its navigation controller when it has one, else itself.
    void back();

    // The views showing `assets`, in order.
    const std::vector<std::shared_ptr<ui::ImageView>>& pictureViews() const { return pictureViews_; }

private:
    std::string pindaoId_;
    std::vector<std::shared_ptr<WaitUploadImage>> assets_;
    std::vector<std::shared_ptr<ui::ImageView>> pictureViews_;
};
