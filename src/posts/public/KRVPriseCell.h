#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>

// A praise message of the sample message list: a fixed look with nothing to fill.
class KRVPriseCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRVPriseCellID";

    KRVPriseCell();

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> praise_;
    std::shared_ptr<ui::Label> time_;
};
