#pragma once

#include "base/Json.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>

// A row of the browse history: the entry's title and when it was read.
class PVHistoryViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PVHistoryViewCell";

    PVHistoryViewCell();

    // An entry of the stored history: its "title" and "time" (none shows no time).
    void configure(const base::Json& entry);

    std::shared_ptr<ui::Label> tipsLabel() const { return tipsLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
