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
// the main loop works through them (make() queues them, page by page).
class KRVFaceScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kHeight = 200;
    static constexpr double kGridHeight = 180;
    static constexpr int kColumns = 7;
    static constexpr int kRows = 4;
    static constexpr int kPages = 4;
    static constexpr int kFacesPerPage = 27;
    static constexpr int kFaces = 106;

    explicit KRVFaceScrollView(ui::Rect frame);
    static std::shared_ptr<KRVFaceScrollView> make(ui::Rect frame);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    std::weak_ptr<KRVFaceScrollViewDelegate> delegate;

    void clickedFaceBtn(ui::Button& button);
    void clickedDelBtn(ui::Button& button);
    void scrollViewDidScroll();
    void scrollViewDidScroll(ui::ScrollView&) override { scrollViewDidScroll(); }

    // The image name of a face number, "f030.png".
    static std::string faceName(long face);

private:
    void initSubviews();
    // Queues the creation of every button on the main loop, each step holding the keyboard.
    void postButtons();
    void addFaceButton(int page, int slot, int face);
    void addDeleteButton(int page);
    ui::Rect cellFrame(int page, int slot) const;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
};
