#pragma once

#include "uikit/controls/PopUpMenu.h"

#include "base/Json.h"
#include "ui/ScrollView.h"

#include <memory>
#include <string>

class PostManagerView;

class PostManagerViewDelegate {
public:
    virtual ~PostManagerViewDelegate() = default;
    virtual void postManagerView(PostManagerView& /*view*/, const std::string& /*selectedButtonTitle*/) { }
    // A delegate that does not answer leaves the list open after a row is tapped.
    virtual bool respondsToSelectedButtonTitle() const { return true; }
    // The long-press list is being released: the next long press may open it again.
    virtual void setLongClickGesture() { }
    virtual void BgBtnClick() { }
};

// The general pop-up action list: rows of an icon and a caption. The plain and menu forms drop down
// under the navigation bar on the right; the long-press form shows centred at once.
class PostManagerView : public PopUpMenu {
public:
    enum class Form { Plain, LongClick, SeePost };

    // Items: objects with "title" (shown as given) and "image" (icon base name, "%@.png"/"%@_h.png").
    PostManagerView(
        base::Json titles, std::weak_ptr<PostManagerViewDelegate> delegate, Form form = Form::Plain);
    ~PostManagerView() override;

    bool isLongClickGesture() const { return form_ == Form::LongClick; }
    bool isSeePost() const { return form_ == Form::SeePost; }
    const base::Json& titles() const { return titles_; }
    // Long-press form: the row captioned with the localized "删除", for its owner to grey out.
    const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }
    const std::shared_ptr<ui::ScrollView>& scView() const { return scView_; }

    void show();
    void clickedButton(ui::Button& button);
    void clickedBtn();

private:
    // The plain and menu forms' width: their design width, or what the longest caption needs.
    double menuWidth() const;
    void initSubviews();
    void dimmingTapped() override { clickedBtn(); }

    base::Json titles_;
    std::weak_ptr<PostManagerViewDelegate> delegate_;
    Form form_;
    std::shared_ptr<ui::Button> deleteBtn_;
    std::shared_ptr<ui::ScrollView> scView_;
};
