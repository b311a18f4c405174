#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// What a category row shows: the category's name; the first row has no line above it.
struct KindRow {
    std::string name;
    bool first = false;
};

// A category row of the categories column: the chosen one shows its name in the theme colour with
// a coloured mark at its left edge.
class KRPindaoKindCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "kind";

    explicit KRPindaoKindCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    // A reused row, or a new one.
    static std::shared_ptr<KRPindaoKindCell> cellWithTableView(ui::TableView& tableView);

    const std::string& pindaoKindName() const { return pindaoKindName_; }
    void setPindaoKindName(const std::string& name);
    void configure(const KindRow& row);

    const std::shared_ptr<ui::View>& topLineView() const { return topLineView_; }
    const std::shared_ptr<ui::Label>& pindaoKindLabel() const { return pindaoKindLabel_; }
    const std::shared_ptr<ui::ImageView>& columnLineView() const { return columnLineView_; }
    const std::shared_ptr<ui::View>& rowLineView() const { return rowLineView_; }
    const std::shared_ptr<ui::View>& rightLineView() const { return rightLineView_; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    void initSubviews();

    std::string pindaoKindName_;
    std::shared_ptr<ui::View> topLineView_;
    std::shared_ptr<ui::Label> pindaoKindLabel_;
    std::shared_ptr<ui::ImageView> columnLineView_;
    std::shared_ptr<ui::View> rowLineView_;
    std::shared_ptr<ui::View> rightLineView_;
};
