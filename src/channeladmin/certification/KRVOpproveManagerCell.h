#pragma once

#include "models/certification/KRVAuthPindaoListModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// One channel of a member's certification management list: its picture and its name. The list hands
// the row its item; the row does the rest.
class KRVOpproveManagerCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRVOpproveManagerCell";

    using ui::TableViewCell::TableViewCell;
    // Registers the row under its class name.
    static void registerIn(ui::TableView& table);

    const std::optional<KRVAuthPindaoListModel>& listmodel() const { return listmodel_; }
    void setListmodel(const KRVAuthPindaoListModel& listmodel);

    // Made the first time they are asked for.
    const std::shared_ptr<ui::ImageView>& iconView();
    const std::shared_ptr<ui::Label>& titleLabel();

    void layoutSubviews() override;

private:
    std::optional<KRVAuthPindaoListModel> listmodel_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
};
