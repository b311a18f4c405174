#pragma once

#include "uikit/text/HNPPlaceholderTextView.h"

#include <memory>

class PostingCellTableViewCell;

// The text view of a composer text block: a thicker, taller caret than the platform's.
class PostTextview : public HNPPlaceholderTextView {
public:
    explicit PostTextview(ui::Rect frame = {});

    // The row that holds it.
    std::weak_ptr<PostingCellTableViewCell> cell;

    ui::Rect caretRectForPosition(size_t index) const override;
};
