/*
 * Builds the drawing panel around one canvas, created and added during construction so that
 * drawView() has it from the start.
 */
#include "composer/DrawPictureView.h"

DrawPictureView::DrawPictureView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<DrawPictureView> DrawPictureView::make(ui::Rect frame)
{
    return std::make_shared<DrawPictureView>(frame);
}

void DrawPictureView::initSubviews()
{
    // The canvas takes the panel's width at construction, so the frame must already be as wide as
    // wanted. Its 260 points leave 40 of kHeight below it.
    drawView_ = DrawPad::make({0, 0, bounds().size.width, 260});
    addSubview(drawView_);
}

void DrawPictureView::uploadPic() { }
