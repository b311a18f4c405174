#include "audio/public/GZRecordButton.h"

GZRecordButton::GZRecordButton(ui::Rect frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
}

std::shared_ptr<GZRecordButton> GZRecordButton::make(ui::Rect frame)
{
    return std::make_shared<GZRecordButton>(frame);
}

// The hold-to-talk button keeps its look while pressed.
void GZRecordButton::setHighlighted(bool) { }
