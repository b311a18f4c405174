/*
 * Shows a keyboard of face pictures on sideways pages, with a delete button on each page and a
 * page indicator below. The constructor lays out the scroll view and the indicator; make then
 * connects the scroll delegate and queues the filling of the pages, which both need a shared
 * owner. Taps go to a weakly held delegate: a face by its picture's name, a delete by its button.
 */
#include "composer/public/KRVFaceScrollView.h"

#include "base/RunLoop.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kFaceInset = 8.5;

// A picture that cannot be found becomes an empty image, so the key is still there and can be
// tapped.
gfx::Image faceKeyImage(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

} // namespace

KRVFaceScrollView::KRVFaceScrollView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<KRVFaceScrollView> KRVFaceScrollView::make(ui::Rect frame)
{
    auto keyboard = std::make_shared<KRVFaceScrollView>(frame);
    // Has to follow make_shared: inside the constructor no shared pointer owns the view yet, so
    // there is nothing to hand out.
    keyboard->scrollView_->setDelegate(keyboard);
    keyboard->postButtons();
    return keyboard;
}

std::string KRVFaceScrollView::faceName(long face)
{
    char name[32];
    // The precision pads with zeros to three digits: 7 gives "f007.png" and 12 gives "f012.png".
    std::snprintf(name, sizeof name, "f%.3ld.png", face);
    return name;
}

void KRVFaceScrollView::initSubviews()
{
    setBackgroundColor(ui::Color::rgb(251, 251, 251));

    const double width = frame().width();
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width, kGridHeight});
    scrollView_->pagingEnabled = true;
    scrollView_->setScrollEnabled(true);
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    // The zero content height leaves nothing to scroll vertically; the pages lie side by side.
    scrollView_->setContentSize({scrollView_->frame().width() * kPages, 0});
    addSubview(scrollView_);

    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{130, kGridHeight, 60, 20});
    pageControl_->setBackgroundColor(ui::Color::clear());
    pageControl_->currentPageIndicatorTintColor = ui::Color::rgb(125, 125, 125);
    pageControl_->pageIndicatorTintColor = ui::Color::rgb(224, 224, 224);
    pageControl_->setNumberOfPages(kPages);
    pageControl_->setCurrentPage(0);
    addSubview(pageControl_);
}

void KRVFaceScrollView::postButtons()
{
    // One step per page keeps the keyboard responsive while its pages fill, in page order.
    const auto self = sharedAs<KRVFaceScrollView>();
    for (int page = 0; page < kPages; ++page) {
        // The step holds the view strongly, so a keyboard dropped early lives until its queued
        // pages are filled.
        base::post([self, page] {
            for (int slot = 0; slot < kFacesPerPage; ++slot) {
                const int face = page * kFacesPerPage + slot;
                // The last page may run out of faces before its slots do; it still gets its delete
                // button.
                if (face >= kFaces)
                    break;
                self->addFaceButton(page, slot, face);
            }
            self->addDeleteButton(page);
        });
    }
}

ui::Rect KRVFaceScrollView::cellFrame(int page, int slot) const
{
    const double columnWidth = scrollView_->frame().width() / kColumns;
    const double rowHeight = scrollView_->frame().height() / kRows;
    // Slots run along a row first: slot kColumns starts the second row at column 0. The page
    // number then shifts the cell right by whole view widths.
    const int row = slot / kColumns;
    const int column = slot % kColumns;
    return {page * frame().width() + column * columnWidth, row * rowHeight, columnWidth, rowHeight};
}

void KRVFaceScrollView::addFaceButton(int page, int slot, int face)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, cellFrame(page, slot));
    button->setImage(faceKeyImage(faceName(face)));
    button->setImageEdgeInsets({kFaceInset, kFaceInset, kFaceInset, kFaceInset});
    // The tag carries the face number, from which clickedFaceBtn rebuilds the picture name.
    button->setTag(face);
    // The view owns its buttons through the scroll view, so a strong capture would form a cycle
    // and keep both alive.
    const std::weak_ptr<KRVFaceScrollView> weak = sharedAs<KRVFaceScrollView>();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto keyboard = weak.lock())
            keyboard->clickedFaceBtn(static_cast<ui::Button&>(control));
    });
    scrollView_->addSubview(button);
}

void KRVFaceScrollView::addDeleteButton(int page)
{
    // The highest slot number is the lower right cell, so delete has the same place on every page.
    auto button = ui::Button::make(ui::ButtonType::Custom, cellFrame(page, kColumns * kRows - 1));
    button->setImage(faceKeyImage("delete_face.png"));
    button->setImage(faceKeyImage("delete_face_h.png"), ui::StateHighlighted);
    button->setImageEdgeInsets({kFaceInset, kFaceInset, kFaceInset, kFaceInset});
    button->setTag(page);
    const std::weak_ptr<KRVFaceScrollView> weak = sharedAs<KRVFaceScrollView>();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto keyboard = weak.lock())
            keyboard->clickedDelBtn(static_cast<ui::Button&>(control));
    });
    scrollView_->addSubview(button);
}

void KRVFaceScrollView::clickedFaceBtn(ui::Button& button)
{
    if (auto client = delegate.lock())
        client->faceScrollViewSelectedFaceName(*this, faceName(button.tag()));
}

void KRVFaceScrollView::clickedDelBtn(ui::Button& button)
{
    if (auto client = delegate.lock())
        client->faceScrollViewSelectedDeleteButton(*this, button);
}

void KRVFaceScrollView::scrollViewDidScroll()
{
    const double width = scrollView_->frame().width();
    if (width <= 0)
        return;
    // The indicator changes once a page is fully reached: at width 320, offset 480 gives 1.5 and
    // shows page 1. A small pull left of the first page truncates to 0.
    pageControl_->setCurrentPage(static_cast<long>(std::trunc(scrollView_->contentOffset().x / width)));
}
