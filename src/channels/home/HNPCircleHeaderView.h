#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

class HNPCircleHeaderViewDelegate {
public:
    virtual ~HNPCircleHeaderViewDelegate() = default;
    virtual void editBtnClick() = 0;
};

// The header of the list-style channel homes: picture, name, post counts, a follow button and, for
// managers, an edit button. The host makes it 70 high across the screen, sets the delegate and the
// channel id, fills it with the channel record and shows the edit button when the viewer may edit.
class HNPCircleHeaderView : public ui::View {
public:
    explicit HNPCircleHeaderView(const ui::Rect& frame);

    std::string pindaoId;
    std::weak_ptr<HNPCircleHeaderViewDelegate> delegate;
    // The record last given to updateWithdic.
    const base::Json& pindaoInfoDic() const { return pindaoInfoDic_; }

    // Fills the header from the channel record and reads the follow state from the followed record.
    void updateWithdic(const base::Json& record);
    // The follow button's action: login first, follow (needs a record) or unfollow.
    void focus();
    void editBtnClick();

    const std::shared_ptr<ui::Button>& pindaoImageBtn() const { return pindaoImageBtn_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& userCountLabel() const { return userCountLabel_; }
    const std::shared_ptr<ui::Label>& postCountLabel() const { return postCountLabel_; }
    const std::shared_ptr<ui::Button>& focusBtn() const { return focusBtn_; }
    const std::shared_ptr<ui::Button>& editBtn() const { return editBtn_; }

private:
    void initSubways();
    void addFocusBtn();
    void placeEditBtn();

    base::Json pindaoInfoDic_;
    std::shared_ptr<ui::Button> pindaoImageBtn_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> userCountLabel_;
    std::shared_ptr<ui::Label> postCountLabel_;
    std::shared_ptr<ui::Button> focusBtn_;
    std::shared_ptr<ui::Button> editBtn_;
};
