#pragma once

#include "ui/Button.h"

#include <memory>

// A button that never takes its highlighted look: the hold-to-talk button.
class GZRecordButton : public ui::Button {
public:
    explicit GZRecordButton(ui::Rect frame = {});
    static std::shared_ptr<GZRecordButton> make(ui::Rect frame);

    void setHighlighted(bool highlighted) override;
};
