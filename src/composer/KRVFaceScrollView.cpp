/*
 * Creates a view with the given frame; its set-up and its handlers for face buttons, the delete
 * button and scrolling have empty bodies.
 */
#include "composer/public/KRVFaceScrollView.h"

KRVFaceScrollView::KRVFaceScrollView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<KRVFaceScrollView> KRVFaceScrollView::make(ui::Rect frame)
{
    return std::make_shared<KRVFaceScrollView>(frame);
}

void KRVFaceScrollView::initSubviews() { }

void KRVFaceScrollView::clickedFaceBtn(ui::Button&) { }

void KRVFaceScrollView::clickedDelBtn(ui::Button&) { }

void KRVFaceScrollView::scrollViewDidScroll() { }
