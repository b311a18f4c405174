#pragma once

#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <cstdint>
#include <memory>

class Pindao;

// The channel form: the channel's picture, name and description, laid out in whatever height
// its container gives its view. The container sets the channel and the mode before the view loads.
class EditChannelController : public ui::ViewController {
public:
    const std::shared_ptr<Pindao>& pindao() const { return pindao_; }
    void setPindao(std::shared_ptr<Pindao> pindao) { pindao_ = std::move(pindao); }
    // Where the container was opened from; the form looks the same for every mode.
    int32_t pindaoMode() const { return pindaoMode_; }
    void setPindaoMode(int32_t mode) { pindaoMode_ = mode; }
    // The picture id shown; 0 for none.
    long pindaoImageID() const { return pindaoImageID_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& PDIconImageView() const { return icon_; }
    const std::shared_ptr<ui::TextField>& PDNameTextField() const { return nameField_; }
    const std::shared_ptr<ui::TextView>& PdDescribeTextview() const { return descView_; }

private:
    void Getdata();
    void setPindaoImageWithImageID(long imageId);

    std::shared_ptr<Pindao> pindao_;
    int32_t pindaoMode_ = 0;
    long pindaoImageID_ = 0;
    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::View> nameBack_;
    std::shared_ptr<ui::TextField> nameField_;
    std::shared_ptr<ui::View> descBack_;
    std::shared_ptr<ui::TextView> descView_;
};
