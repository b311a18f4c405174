#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

// A thin bar with a caption at its right end (attachment rows while they upload).
class ProgressOfValue : public ui::View {
public:
    explicit ProgressOfValue(ui::Rect frame = {});

    // Made and added on first use.
    const std::shared_ptr<ui::View>& ProgressView();
    const std::shared_ptr<ui::Label>& ProgressLab();

    // A width above 0 becomes the bar's width; the caption shows the text either way.
    void SetProgressWidthValue(float width, const std::string& value);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::Label> caption_;
};
