/*
 * Shows a picture block in a table row and uploads the picture when the block has no upload yet.
 * setModel() displays the block and may call startUpload(), whose callbacks write the JPEG, the
 * progress and the resulting id into the shared PostingModel first and then refresh the row
 * through showProgress(). Because the state lives in the model, a row can be reused during an
 * upload without losing it.
 */
#include "composer/longpost/PostimageCell.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/Rows.h"

#include "ui/Factories.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

constexpr double kPostimageProgressHeight = 30;

} // namespace

PostimageCell::PostimageCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<PostimageCell> PostimageCell::make()
{
    // awakeFromNib() takes a weak reference to the cell, which needs an owning shared_ptr, so it
    // runs after make_shared and not in the constructor.
    auto cell = std::make_shared<PostimageCell>();
    cell->awakeFromNib();
    return cell;
}

void PostimageCell::registerView()
{
    ui::Factories::shared().registerView(kNibName, [] { return make(); });
}

void PostimageCell::awakeFromNib()
{
    // The content view holds the views; the row keeps weak references, as its outlets did.
    auto picture = std::make_shared<ImageUpload>();
    picture->setClipsToBounds(true);
    contentView()->addSubview(picture);
    postingImageVc_ = picture;

    auto progress = std::make_shared<ProgressView>();
    progress->setBackgroundColor(ui::Color::white(0, 0.45));
    progress->setHidden(true);
    // Added after the picture, so it lies over it; the remove button comes last and stays on top.
    contentView()->addSubview(progress);
    Progress_ = progress;

    auto remove = ui::Button::make(ui::ButtonType::Custom);
    remove->setImage(gfx::Image::named(wire("瀑布流_发帖_删除图片.png")).value_or(gfx::Image()));
    // The cell owns the button and the button owns this handler, so a strong reference here would
    // keep the cell alive for good.
    std::weak_ptr<PostimageCell> weak = sharedAs<PostimageCell>();
    remove->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto cell = weak.lock())
            cell->RemoveImage();
    });
    contentView()->addSubview(remove);
    RemoveImageBt_ = remove;
}

std::shared_ptr<PostimageCell> PostimageCell::CreateCellWithTableview(
    ui::TableView& tableview, const std::string& Identifier)
{
    auto cell = dequeue<PostimageCell>(tableview, Identifier, [&] {
        auto made = std::dynamic_pointer_cast<PostimageCell>(ui::Factories::shared().instantiateView(kNibName));
        if (!made)
            made = make();
        // The row was made under kNibName; it must carry the caller's identifier to be found again
        // when that identifier is dequeued.
        made->setReuseIdentifier(Identifier);
        return made;
    });
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void PostimageCell::setModel(std::shared_ptr<PostingModel> Model)
{
    // Stored before anything else: from here on, progress of the block shown earlier no longer
    // matches in showProgress().
    Model_ = std::move(Model);
    auto picture = postingImageVc();
    auto progress = Progress();
    if (!picture || !progress)
        return;
    if (!Model_ || Model_->postImage().isNull()) {
        picture->setHidden(true);
        progress->setHidden(true);
        return;
    }
    picture->setHidden(false);
    picture->setImage(Model_->postImagev ? Model_->postImagev->image() : Model_->postImage());
    setNeedsLayout();

    progress->setHidden(!(Model_->UploadTime > 0));
    // Without a network the bar shows the message and no upload starts; ImageID stays as it was,
    // so a later setModel() can still start one.
    if (QuilTools::getNetWorkStates().empty()) {
        progress->setHidden(false);
        progress->PercentageLab()->setText(localized("网络异常!"));
        return;
    }
    // Uploaded, uploading, or a picture of a post being edited.
    if (Model_->ImageID || Model_->UploadTime != 0)
        return;
    startUpload(Model_, picture->image(), sharedAs<PostimageCell>());
}

void PostimageCell::uploadPicture(const std::shared_ptr<PostingModel>& model)
{
    // The same conditions as in setModel(), so a block that is uploading or already has an id is
    // not sent twice.
    if (!model || model->ImageID || model->UploadTime != 0 || QuilTools::getNetWorkStates().empty())
        return;
    const gfx::Image picture = model->postImagev ? model->postImagev->image() : model->postImage();
    if (!picture.isNull())
        startUpload(model, picture, {});
}

void PostimageCell::startUpload(
    const std::shared_ptr<PostingModel>& model, const gfx::Image& picture, std::weak_ptr<PostimageCell> weak)
{
    // Set before the request starts, because UploadTime is still 0 until the first progress
    // arrives and a reload in between would start a second upload. Until completion, ImageID
    // therefore holds this marker and not a usable id.
    model->ImageID = PostingModel::kUploadingMarker;
    // The block is kept by the upload: it learns its outcome even when its row has moved on.
    ImageUpload::uploadWithImage(
        picture, [model](const std::string& jpeg) { model->ImageData = jpeg; },
        [model, weak](int64_t, int64_t written, int64_t expected) {
            // 250 of 1000 bytes gives 0.25. An unknown or zero total gives 0, which keeps the bar
            // hidden.
            model->UploadTime = expected > 0
                ? static_cast<float>(std::clamp(double(written) / double(expected), 0.0, 1.0))
                : 0;
            if (auto cell = weak.lock())
                cell->showProgress(*model);
        },
        [model, weak](const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            // A failed upload leaves no marker behind, so the row uploads it again when shown.
            model->ImageID = tag;
            model->UploadTime = 0;
            if (auto cell = weak.lock())
                cell->showProgress(*model);
        });
}

void PostimageCell::showProgress(const PostingModel& model)
{
    // A reused row shows another picture by now: its progress is not this one's.
    if (Model_.get() != &model)
        return;
    auto progress = Progress();
    if (!progress)
        return;
    progress->setHidden(!(model.UploadTime > 0));
    if (model.UploadTime > 0)
        progress->Setprograss(model.UploadTime);
}

void PostimageCell::RemoveImage()
{
    // Calling an empty std::function throws, so a row with no block set ignores the tap.
    if (RemoveImageBlock)
        RemoveImageBlock();
}

void PostimageCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double width = std::max(0.0, content.width() - 2 * kInset);
    if (auto picture = postingImageVc())
        picture->setFrame({kInset, 0, width, content.height()});
    if (auto progress = Progress()) {
        // Centred over the picture: a content height of 200 puts the 30-high bar at 85. In a row
        // lower than 30 the bar starts at 0 and shrinks to the row.
        progress->setFrame({kInset, std::max(0.0, (content.height() - kPostimageProgressHeight) / 2), width,
            std::min(kPostimageProgressHeight, content.height())});
        progress->PercentageLab()->setFrame(
            {0, 0, width, std::min(kPostimageProgressHeight, content.height())});
    }
    if (auto remove = RemoveImageBt())
        remove->setFrame({kInset + width - kRemoveSide, 0, kRemoveSide, kRemoveSide});
}
