#pragma once

#include "models/posts/Post.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// A post's author strip of a fixed height: picture, name, grade and authority badges on one line,
// the post time under the name, and the buy count at the right. Each part is made on first use.
// kept-uncalled: the post's author strip, built whole; no page shows it yet
class KRVHeadView : public ui::View {
public:
    using ui::View::View;

    static float heightWith(const Post* post);

    const std::shared_ptr<Post>& postMofel() const { return postMofel_; }
    // Fills the parts from the post; a post without an authority leaves the badge as it was.
    void setPostMofel(std::shared_ptr<Post> post);

    std::shared_ptr<ui::Button> iconView();
    std::shared_ptr<ui::Label> nameLabel();
    std::shared_ptr<TRMGradeLabel> levelLabel();
    std::shared_ptr<TRMAuthorityLabel> powLabel();
    std::shared_ptr<ui::Label> timeLabel();
    std::shared_ptr<ui::Button> rightDownBtn();

    void layoutSubviews() override;

private:
    // Makes the part on first use and adds it to the strip.
    template <typename T> std::shared_ptr<T> part(std::shared_ptr<T>& slot);

    std::shared_ptr<ui::Button> iconView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<TRMGradeLabel> levelLabel_;
    std::shared_ptr<TRMAuthorityLabel> powLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> rightDownBtn_;
    std::shared_ptr<Post> postMofel_;
};
