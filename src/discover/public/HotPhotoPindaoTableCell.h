#pragma once

#include "models/posts/Post.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// A row of the recent picture posts: one or two of the post's pictures across the top and a white
// strip under them with the title on the left and the praise and comment counts on the right. The
// list gives it a fixed height; the row has no controls of its own.
class HotPhotoPindaoTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HotPhotoPindaoTableCell";
    static constexpr double kHeight = 198;
    static constexpr double kPictureHeight = 160;

    explicit HotPhotoPindaoTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::shared_ptr<Post>& dataSource() const { return dataSource_; }
    // Keeps the post; the next layout pass shows it.
    void setDataSource(std::shared_ptr<Post> post);

    const std::shared_ptr<ui::Label>& postTitleLabel() const { return postTitleLabel_; }
    const std::shared_ptr<ui::Label>& postInfo() const { return postInfo_; }
    const std::shared_ptr<ui::ImageView>& postTitleBg() const { return postTitleBg_; }
    // The picture views now on the row, left to right.
    const std::vector<std::shared_ptr<ui::ImageView>>& postImages() const { return postImages_; }

    void layoutSubviews() override;
    // Replaces the picture views by those of `post` (none, one across the row, or the first two).
    void showPostImageByPost(const Post& post);

    // The title, else the text, else a stock word: the strip is never empty.
    static std::string titleText(const Post& post);
    // "赞<n>  评论<n>" with both counts shortened.
    static std::string infoText(const Post& post);

private:
    void initSubviews();

    std::shared_ptr<Post> dataSource_;
    std::shared_ptr<ui::Label> postTitleLabel_;
    std::shared_ptr<ui::Label> postInfo_;
    std::shared_ptr<ui::ImageView> postTitleBg_;
    std::vector<std::shared_ptr<ui::ImageView>> postImages_;
};
