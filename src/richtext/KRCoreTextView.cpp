/*
 * Stacks the views of a body's elements from top to bottom and passes their events on to its own
 * delegate. A new array drops the old children; the next layout pass gives each element its place
 * under the one before and finds its child by tag, or has the builder make one. Heights are read
 * from the elements' `rect`, so the array must be measured first. The elements are shared with the
 * builder and the caller, so a height changed later takes effect at the next layout.
 */
#include "richtext/public/KRCoreTextView.h"

#include "richtext/core/KRCoreTextRegularMatch.h"

KRCoreTextView::KRCoreTextView(ui::Rect frame)
    : ui::View(frame)
{
}

void KRCoreTextView::setRegularMatchArray(KRCoreTextArray array)
{
    regularMatchArray_ = std::move(array);
    // Copied: removing a child changes the list being walked.
    const auto children = subviews();
    // Layout matches children by tag alone, so an old view left here could be taken for a new
    // element with the same tag.
    for (const auto& child : children)
        child->removeFromSuperview();
    setNeedsLayout();
}

float KRCoreTextView::heightFromRegularMatchArray(const KRCoreTextArray& array)
{
    float height = 0;
    // Skips null elements as the layout does, so the sum equals where the stack ends: 40, 60 and
    // 44 give 144.
    for (const auto& element : array)
        if (element)
            height += static_cast<float>(element->rect.size.height);
    return height;
}

const std::shared_ptr<KRCoreTextGetView>& KRCoreTextView::createView()
{
    // Made at first use, not in the constructor, where `shared_from_this` does not work yet. The
    // builder holds its delegate weakly, so the two don't keep each other alive.
    if (!createView_) {
        createView_ = std::make_shared<KRCoreTextGetView>();
        createView_->delegate = std::static_pointer_cast<KRCoreTextView>(shared_from_this());
    }
    return createView_;
}

void KRCoreTextView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // Each pass starts again from the top; otherwise repeated layouts would push the stack down.
    indexHeight_ = 0;
    for (const auto& element : regularMatchArray_) {
        if (!element)
            continue;
        gfx::Rect& rect = element->rect;
        // Written into the shared element before its child is looked up or made, since the makers
        // take their frame from it. Heights 40, 60 and 44 give the places 0, 40 and 100.
        rect.origin.y = indexHeight_;
        indexHeight_ += static_cast<float>(rect.size.height);

        std::shared_ptr<ui::View> child;
        // Only direct children: a picture's image view carries the picture id as its tag.
        for (const auto& candidate : subviews())
            if (candidate->tag() == element->tag)
                child = candidate;
        if (child) {
            if (child->frame() != rect) {
                child->setFrame(rect);
                child->setNeedsLayout();
                child->layoutIfNeeded();
            }
            // Done for every child found, in array order, so the children end up in that order
            // even when a new one is added among them.
            bringSubviewToFront(child);
            continue;
        }
        child = childForElement(element);
        // A kind without a view still takes up whatever height its element has.
        if (!child)
            continue;
        // Without the tag the next pass would not find this child and would add another. Tags must
        // differ within an array, or two elements would share one view.
        child->setTag(element->tag);
        addSubview(child);
    }
}

std::shared_ptr<ui::View> KRCoreTextView::childForElement(const std::shared_ptr<KRCoreText>& element)
{
    KRCoreTextGetView& builder = *createView();
    switch (element->kind) {
    case KRCoreTextRegularMatch::Text: {
        auto text = builder.createTextViewFromCoreText(
            *element, gfx::Font::systemFont(fontSize_), lightSpace_, fontColor_);
        // Applied only when the text view is made, so a child already in place keeps its setting.
        if (replyUse_)
            text->setUserInteractionEnabled(false);
        return text;
    }
    case KRCoreTextRegularMatch::Picture:
        return builder.createImageViewFromCoreText(element);
    case KRCoreTextRegularMatch::Voice:
        return builder.createVoiceViewFromCoreText(*element);
    case KRCoreTextRegularMatch::ShortLink:
        return builder.createSuperPVViewFromCoreText(element);
    case KRCoreTextRegularMatch::File:
        return builder.createFileViewFromCoreText(*element);
    default:
        return nullptr;
    }
}

void KRCoreTextView::coreTextGetViewShouldRefresh(KRCoreTextGetView&)
{
    if (auto owner = delegate())
        owner->coreTextViewShouldRefresh(*this);
}

void KRCoreTextView::coreTextGetViewClickedImageView(
    KRCoreTextGetView&, ui::ImageView& imageView, const std::string& imageID)
{
    if (auto owner = delegate())
        owner->coreTextViewClickedImageView(*this, imageView, imageID);
}

void KRCoreTextView::coreTextGetViewClickedDownloadBtn(
    KRCoreTextGetView&, ui::Button& button, const std::string& fileStr)
{
    if (auto owner = delegate())
        owner->coreTextViewClickedDownloadBtn(*this, button, fileStr);
}

void KRCoreTextView::coreTextGetViewTextTouchBeginRun(
    KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto owner = delegate(); owner && owner->respondsToTextTouchBeginRun())
        owner->coreTextViewTextTouchBeginRun(*this, run);
}

void KRCoreTextView::coreTextGetViewTextTouchEndRun(
    KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto owner = delegate(); owner && owner->respondsToTextTouchEndRun())
        owner->coreTextViewTextTouchEndRun(*this, run);
}

void KRCoreTextView::coreTextGetViewTextTouchCanceledRun(
    KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto owner = delegate(); owner && owner->respondsToTextTouchCanceledRun())
        owner->coreTextViewTextTouchCanceledRun(*this, run);
}

bool KRCoreTextView::respondsToTextTouchBeginRun() const
{
    // The builder asks this before it forwards a touch, so the answer comes from the far end of
    // the chain; with no delegate it is no.
    auto owner = delegate();
    return owner && owner->respondsToTextTouchBeginRun();
}

bool KRCoreTextView::respondsToTextTouchEndRun() const
{
    auto owner = delegate();
    return owner && owner->respondsToTextTouchEndRun();
}

bool KRCoreTextView::respondsToTextTouchCanceledRun() const
{
    auto owner = delegate();
    return owner && owner->respondsToTextTouchCanceledRun();
}
