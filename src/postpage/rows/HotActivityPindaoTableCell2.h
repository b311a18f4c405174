#pragma once

#include "models/posts/Post.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A post as a white card: the title (two lines at most), one wide picture when the post has one, the
// author and time on the left of the last line and the praise and comment counts on its right.
// kept-uncalled: the post card row, built whole; the activity list shows its newer card
class HotActivityPindaoTableCell2 : public ui::TableViewCell {
public:
    explicit HotActivityPindaoTableCell2(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    static float getPostTitleHeightByPost(const Post& post);
    static float getCellHeightByPost(const Post& post);

    const std::shared_ptr<Post>& dataSource() const { return dataSource_; }
    // Only keeps the post; the views follow it at the next layout.
    void setDataSource(std::shared_ptr<Post> post);

    // Records the post as read and greys its title.
    void lockedByPost(const std::shared_ptr<Post>& post);
    void postTitleColorByLocked(bool locked);

    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> postBg() const { return postBg_; }
    std::shared_ptr<ui::Label> postNameLab() const { return postNameLab_; }
    std::shared_ptr<ui::ImageView> postImgView() const { return postImgView_; }
    std::shared_ptr<ui::Label> userNameLab() const { return userNameLab_; }
    std::shared_ptr<ui::Label> praiseNumLab() const { return praiseNumLab_; }

private:
    void initSubviews();

    std::shared_ptr<Post> dataSource_;
    std::shared_ptr<ui::ImageView> postBg_;
    std::shared_ptr<ui::Label> postNameLab_;
    std::shared_ptr<ui::ImageView> postImgView_;
    std::shared_ptr<ui::Label> userNameLab_;
    std::shared_ptr<ui::Label> praiseNumLab_;
};
