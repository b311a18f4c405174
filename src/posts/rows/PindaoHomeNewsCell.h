#pragma once

#include "posts/public/KRPostListCell.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <vector>

// The news-style row of a channel's newest posts: the title with no picture, one picture beside it or
// three under it, the flag badge, the author, the counts and time, and an action button the list wires.
class PindaoHomeNewsCell : public KRPostListCell {
public:
    static constexpr const char* kReuseIdentifier = "PindaoHomeNewsCell";

    using KRPostListCell::KRPostListCell;

    std::shared_ptr<ui::Label> postTitleLabel;
    std::shared_ptr<Post> dataSource;
    std::shared_ptr<ui::Button> managerBtn;
    std::shared_ptr<ui::Label> userNameLabel;
    std::shared_ptr<ui::Label> postInfoLabel;
    std::shared_ptr<ui::ImageView> postFlagIv;
    std::shared_ptr<ui::ImageView> lineImgView;
    // The picture views now shown.
    std::vector<std::shared_ptr<ui::ImageView>> postImages;

    void initSubviews() override;
    void layoutSubviews() override;
    // Selecting the row marks its post read.
    void setSelected(bool selected, bool animated = false) override;

    // Sets both `post` and `dataSource`.
    void setDataSource(std::shared_ptr<Post> post);
    // Records the post in the read-posts store and greys the title.
    void lockedByPost(Post& post);
    void displayPostTitleAndPostImageByPost(const Post& post);

    static float getCellHeightByPost(const Post& post);
    static float getPostTitleHeightByPost(const Post& post);
    static float getPostTitleHeightWithOneImageByPost(const Post& post);

    // The picture size: a third of the width less the margins, at a fixed aspect.
    static double pictureWidth();
    static double pictureHeight();
    // The text of the counts and time line.
    static std::string postInfoText(const Post& post);
};
