#pragma once

#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <memory>
#include <string>

class KRVFaceScrollView;

class KRVFaceScrollViewDelegate {
public:
    virtual ~KRVFaceScrollViewDelegate() = default;
    // `faceName` is the face's image name, "f007.png".
    virtual void faceScrollViewSelectedFaceName(KRVFaceScrollView&, const std::string& /*faceName*/) { }
    virtual void faceScrollViewSelectedDeleteButton(KRVFaceScrollView&, ui::Button&) { }
};

// The face keyboard: four pages of faces with a delete key on each, installed as a text view's input
// view. Clients give it the screen width and 200 points; it shows at once and its buttons appear as
// the main loop works through them.
class KRVFaceScrollView : public ui::View {
public:
    static constexpr double kHeight = 200;

    explicit KRVFaceScrollView(ui::Rect frame);
    static std::shared_ptr<KRVFaceScrollView> make(ui::Rect frame);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    std::weak_ptr<KRVFaceScrollViewDelegate> delegate;

    void clickedFaceBtn(ui::Button& button);
    void clickedDelBtn(ui::Button& button);
    void scrollViewDidScroll();

private:
    void initSubviews();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
};
