#pragma once

#include "ui/Label.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/View.h"

#include <memory>
#include <string>

// The title of a section of search results ("频道", "话题") over a thin line.
class TRMSearchHeaderView : public ui::TableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "header";
    static constexpr double kHeight = 33;

    explicit TRMSearchHeaderView(std::string reuseIdentifier = kReuseIdentifier);

    const std::string& title() const { return title_; }
    // Also the label's text.
    void setTitle(std::string title);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void layoutSubviews() override;

private:
    std::string title_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> lineView_;
};
