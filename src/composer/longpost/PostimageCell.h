#pragma once

#include "composer/longpost/ImageUpload.h"
#include "composer/public/PostingModel.h"
#include "uikit/feedback/ProgressView.h"

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

// The row of a composer picture: the picture at the row's width, its upload's percentage over it and
// a remove button. The first time a picture is shown with a network, its upload starts here.
class PostimageCell : public ui::TableViewCell {
public:
    // The name it is made under in ui::Factories (its interface file's).
    static constexpr const char* kNibName = "PostimageCell";
    static constexpr double kInset = 15;
    static constexpr double kRemoveSide = 30;

    using RemoveBlock = std::function<void()>;

    explicit PostimageCell(std::string reuseIdentifier = kNibName);
    // Made as its interface file would make it.
    static std::shared_ptr<PostimageCell> make();
    static void registerView();

    // A free row of the identifier, else one made from the interface file.
    static std::shared_ptr<PostimageCell> CreateCellWithTableview(
        ui::TableView& tableview, const std::string& Identifier);

    std::shared_ptr<ImageUpload> postingImageVc() const { return postingImageVc_.lock(); }
    std::shared_ptr<ProgressView> Progress() const { return Progress_.lock(); }
    std::shared_ptr<ui::Button> RemoveImageBt() const { return RemoveImageBt_.lock(); }

    const std::shared_ptr<PostingModel>& Model() const { return Model_; }
    // Shows the block and starts its upload when it has none yet.
    void setModel(std::shared_ptr<PostingModel> Model);
    RemoveBlock RemoveImageBlock;
    void RemoveImage();

    // Starts the upload of a block no row has shown yet; a row showing it later follows its progress.
    static void uploadPicture(const std::shared_ptr<PostingModel>& model);

    void layoutSubviews() override;

private:
    void awakeFromNib();
    static void startUpload(
        const std::shared_ptr<PostingModel>& model, const gfx::Image& picture, std::weak_ptr<PostimageCell> row);
    // The progress of `model`, when this row still shows it.
    void showProgress(const PostingModel& model);

    std::weak_ptr<ImageUpload> postingImageVc_;
    std::weak_ptr<ProgressView> Progress_;
    std::weak_ptr<ui::Button> RemoveImageBt_;
    std::shared_ptr<PostingModel> Model_;
};
