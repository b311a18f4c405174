/*
 * Builds a form from a picture, a name and a description and fills it from the channel held in
 * pindao_. viewDidLoad creates the views and then calls Getdata, which copies the channel's values
 * in and requests the picture. viewWillLayoutSubviews sets the frames that depend on the width. A
 * channel set after loading does not show, because setPindao only stores the pointer.
 */
#include "channeladmin/EditChannelController.h"

#include "models/Pindao.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

namespace {

constexpr double kIconSide = 70;
constexpr double kTopBlockHeight = 100;
// The page's grey shows through the 10 points between the blocks: the description block runs from
// 110 to 240.
constexpr double kDescBlockTop = kTopBlockHeight + 10;
constexpr double kDescBlockHeight = 130;

} // namespace

void EditChannelController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));

    nameBack_ = std::make_shared<ui::View>();
    nameBack_->setBackgroundColor(ui::Color::white(1));
    view()->addSubview(nameBack_);

    // 15 above, 70 of picture and 15 below add up to the 100 of the top block.
    shadowView_ = std::make_shared<ui::View>(ui::Rect{15, 15, kIconSide, kIconSide});
    nameBack_->addSubview(shadowView_);
    icon_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kIconSide, kIconSide});
    icon_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    shadowView_->addSubview(icon_);

    nameField_ = std::make_shared<ui::TextField>();
    nameField_->setFont(gfx::Font::systemFont(16));
    nameField_->textColor = ui::Color::rgb(51, 51, 51);
    nameBack_->addSubview(nameField_);

    descBack_ = std::make_shared<ui::View>();
    descBack_->setBackgroundColor(ui::Color::white(1));
    view()->addSubview(descBack_);
    descView_ = std::make_shared<ui::TextView>();
    descView_->setFont(gfx::Font::systemFont(14));
    descView_->setTextColor(ui::Color::rgb(102, 102, 102));
    descBack_->addSubview(descView_);

    // Comes last because Getdata uses the picture views, the name field and the description view
    // without checking them for null.
    Getdata();
}

void EditChannelController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    const double width = view()->bounds().width();
    nameBack_->setFrame({0, 0, width, kTopBlockHeight});
    // Starts at 100, 15 past the picture's right edge, and leaves 15 free on the right: a width of
    // 320 gives a field 205 wide.
    nameField_->setFrame({kIconSide + 30, 35, width - kIconSide - 45, 30});
    descBack_->setFrame({0, kDescBlockTop, width, kDescBlockHeight});
    descView_->setFrame({10, 8, width - 20, kDescBlockHeight - 16});
}

void EditChannelController::Getdata()
{
    shadowView_->setCornerRadius(8);
    shadowView_->setBorderWidth(0.3);
    shadowView_->setBorderColor(ui::Color::rgb(153, 153, 153));
    shadowView_->setClipsToBounds(true);
    icon_->setCornerRadius(8);
    icon_->setClipsToBounds(true);

    nameField_->setText(pindao_ ? pindao_->name : std::string());
    descView_->setText(pindao_ ? pindao_->desc : std::string());
    // Both stay locked until editing is offered.
    nameField_->setUserInteractionEnabled(false);
    descView_->setUserInteractionEnabled(false);
    // Without a channel the id is 0, which leads to the placeholder.
    setPindaoImageWithImageID(
        pindao_ ? static_cast<long>(base::longLongValue(base::Json(pindao_->imageId))) : 0);
}

void EditChannelController::setPindaoImageWithImageID(long imageId)
{
    pindaoImageID_ = imageId;
    // Two image names are tried, and an empty image is used when neither is found, so a missing
    // resource does not stop the form.
    const gfx::Image placeholder = gfx::Image::named("默认频道图片_创建频道_社区")
                                       .value_or(gfx::Image::named("频道默认图片").value_or(gfx::Image()));
    if (imageId == 0) {
        icon_->setImage(placeholder);
        return;
    }
    kits::setImage(*icon_, ApiUrl::getImageUrlStrFromID(imageId, 160), placeholder);
}
