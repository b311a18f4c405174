/*
 * Builds the wizard's pages for the channel's kind, sets them side by side in a pager and keeps
 * the page marks in step with its offset. The controller writes its own entries, "k_status" and
 * "img_id", into the dictionary of channelCreationParams. An icon goes from the page's button
 * through a sheet, a picker and an upload to uploadFinished, which alone stores the id. Callbacks
 * that may outlive the screen mostly hold it weakly and do nothing once it is gone.
 */
#include "channeladmin/create/ChannelConfigurationController.h"

#include "channeladmin/create/ChannelCreation.h"
#include "channeladmin/create/ChannelDivideViews.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "core/net/UploadImage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "ui/AlertController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

// The view starts under the navigation bar: the pager 5 points below it, the marks 22.5.
constexpr double kPagerTop = 5;
constexpr double kMarksTop = 22.5;

} // namespace

ChannelConfigurationController::ChannelConfigurationController(Params params)
    : channelType_(params.channelType)
    , flag_(params.flag)
{
    hidesBottomBarWhenPushed = true;
}

void ChannelConfigurationController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // The pages must exist before setUpSubViews, which takes the content width, the frames and the
    // number of marks from their count.
    addchileView();
    setUpSubViews();
}

void ChannelConfigurationController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

// Page order is the order of the wizard. A certification channel gets four pages (name, label,
// icon, description), a paid one five (name, icon, description, power, division) and any other
// kind three. The kind is compared as a whole value, so one that combines bits gets the three
// plain pages.
void ChannelConfigurationController::addchileView()
{
    // Making the name page starts a new dictionary: nothing of an earlier wizard is sent.
    channelCreationParams::startNew();
    auto name = ChannelConfigurationView::make();
    pages_.push_back(name);
    if (channelType_ == channelcreation::kCertificationKind) {
        auto label = ChannelCertifyFlagView::make();
        name->certifyView = label;
        pages_.push_back(label);
    }
    name->setChannelType(channelType_);

    auto icon = CannelIconView::make();
    icon->delegate = sharedAs<ChannelConfigurationController>();
    iconView_ = icon;
    pages_.push_back(icon);

    // Weak, because the controller owns the pages and the pages keep this block: a strong pointer
    // would close a cycle and neither would be freed.
    const std::weak_ptr<ui::ViewController> weak = sharedController();
    auto popToRoot = [weak] {
        auto screen = weak.lock();
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->popToRootViewController(true);
    };
    auto desc = ChannelDescView::make();
    desc->PopToViewcontrollerBlock = popToRoot;
    descView_ = desc;
    pages_.push_back(desc);

    const bool paid
        = channelType_ == channelcreation::kPaidMoneyKind || channelType_ == channelcreation::kPaidPointsKind;
    if (paid) {
        pages_.push_back(ChannelPowerView::make());
        std::shared_ptr<ChannelDivisionPage> division;
        if (channelType_ == channelcreation::kPaidMoneyKind)
            division = ChannelDivideMoneyView::make();
        else
            division = ChannelDivideView::make();
        division->PopToViewcontrollerBlock = popToRoot;
        pages_.push_back(division);
    }
    desc->setBuyChannel(paid);
    // Has to come after startNew, which would drop it. The value sent is the flag, not the kind
    // that chose the pages.
    channelCreationParams::current()["k_status"] = flag_;
}

void ChannelConfigurationController::setUpSubViews()
{
    const double width = ui::Screen::main().size().width;
    // The pager's top offset is taken off, so its bottom meets the view's. The flexible height
    // masks below let the pager and its pages follow later changes of the view's height.
    const double height = view()->bounds().height() - kPagerTop;
    pager_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kPagerTop, width, height});
    pager_->setBackgroundColor(ui::Color::white(1));
    pager_->pagingEnabled = true;
    pager_->bounces = false;
    pager_->showsHorizontalScrollIndicator = false;
    pager_->setScrollEnabled(false);
    pager_->setAutoresizingMask(ui::FlexibleHeight);
    pager_->setDelegate(sharedAs<ChannelConfigurationController>());
    pager_->setContentSize({static_cast<double>(pages_.size()) * width, height});
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setFrame({static_cast<double>(i) * width, 0, width, height});
        pages_[i]->setAutoresizingMask(ui::FlexibleHeight);
        pager_->addSubview(pages_[i]);
    }
    view()->addSubview(pager_);

    // 39 points a mark plus 7: three pages give 124, which on a screen 320 wide starts at x 98.
    const double marksWidth = 39.0 * static_cast<double>(pages_.size()) + 7;
    indicator_
        = std::make_shared<IndicatorView>(ui::Rect{(width - marksWidth) / 2, kMarksTop, marksWidth, 5});
    indicator_->CreateSubviewsWithNumber(static_cast<long>(pages_.size()));
    // No scroll has happened yet, so the first mark is set by hand.
    if (indicator_->CurrentIndextBlock)
        indicator_->CurrentIndextBlock(0);
    view()->addSubview(indicator_);
}

// The offset is cut down to a whole page. At width 320, offset 639 is still page 1 and 640 is page
// 2, so going forward the mark changes only when the next page has fully arrived, and going back
// it changes as soon as the move starts. Without a pager or a width the answer is 0.
long ChannelConfigurationController::currentPage() const
{
    const double width = ui::Screen::main().size().width;
    return pager_ && width > 0 ? static_cast<long>(std::trunc(pager_->contentOffset().x / width)) : 0;
}

void ChannelConfigurationController::scrollViewDidScroll(ui::ScrollView&)
{
    // Leaving a page ends its editing, which writes what was typed there.
    view()->endEditing(true);
    // The pager gets its delegate before the indicator is made, so a scroll reported in between
    // finds none.
    if (indicator_ && indicator_->CurrentIndextBlock)
        indicator_->CurrentIndextBlock(currentPage());
}

void ChannelConfigurationController::selectIconBtnClick(ui::Button& button, CannelIconView&)
{
    // Remembered for uploadFinished, which runs after the sheet, the picker and the upload. Held
    // weakly, so a button that is gone by then is simply skipped.
    selectIconBtn_ = std::static_pointer_cast<ui::Button>(button.sharedView());
    const std::weak_ptr<ui::ViewController> weak = sharedController();
    // Makes the handler for one source; the two upload actions differ only in the source they pass
    // on.
    auto run = [weak](kits::ImagePickerSourceType source) {
        return [weak, source](const auto&) {
            if (auto screen = std::dynamic_pointer_cast<ChannelConfigurationController>(weak.lock()))
                screen->pickPhotoWithSource(source);
        };
    };
    auto sheet
        = ui::AlertController::make(localized("上传新的频道图标"), "", ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(ui::AlertAction::make(localized("相册上传"), ui::AlertActionStyle::Default,
        run(kits::ImagePickerSourceType::PhotoLibrary)));
    sheet->addAction(ui::AlertAction::make(
        localized("拍照上传"), ui::AlertActionStyle::Default, run(kits::ImagePickerSourceType::Camera)));
    sheet->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void ChannelConfigurationController::pickPhotoWithSource(kits::ImagePickerSourceType source)
{
    const std::weak_ptr<ui::ViewController> weak = sharedController();
    // The screen holds the picker and the picker gets this callback, so the callback refers to the
    // screen weakly. A later pick replaces the held picker.
    picturePicker_ = SinglePicturePicker::present(*this, source, [weak](const gfx::Image& image) {
        if (auto screen = std::dynamic_pointer_cast<ChannelConfigurationController>(weak.lock()))
            screen->uploadImage(image);
    });
}

void ChannelConfigurationController::uploadImage(const gfx::Image& image)
{
    // An empty image ends here without an upload or a message.
    if (image.isNull())
        return;
    UploadImage::uploadWithImage(
        image, requestScope().guard([this, image](const std::optional<std::string>& tag, const auto&) {
            uploadFinished(image, tag);
        }));
}

void ChannelConfigurationController::uploadFinished(
    const gfx::Image& image, const std::optional<std::string>& tag)
{
    // A refused upload, or a reply without a usable id, gives no icon: the page stays as it was.
    const std::optional<long long> id = tag ? KRCoreTextRegularMatch::pictureIdFromTag(*tag) : std::nullopt;
    if (!id) {
        BrintUtil::showMsg("", localized("图片上传失败"));
        return;
    }
    // Stored as text under one key, so a second upload replaces the first.
    channelCreationParams::current()["img_id"] = std::to_string(*id);
    if (auto button = selectIconBtn_.lock())
        button->setImage(image);
    // The page is told last, when the id is already in the dictionary and the button shows the
    // picture.
    if (auto icon = iconView_.lock(); icon && icon->HaveBtImageBlock)
        icon->HaveBtImageBlock();
}
