#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// What an option row of the new-topic form shows: its tinted icon and caption, the chosen value at
// the right (the channel's name) or a switch the form keeps (anonymity), whether a tap opens a
// chooser, and whether the option applies at all.
struct NewTopicOptionRow {
    std::string icon;
    std::string caption;
    std::optional<std::string> value;
    std::shared_ptr<ui::Switch> control;
    bool opens = false;
    // A row that does not apply keeps its height and shows as an empty band.
    bool hidden = false;
};

// An option row of the new-topic form, laid out for the screen width of the moment it is configured.
class NewTopicOptionCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 44;

    explicit NewTopicOptionCell(std::string reuseIdentifier = {});

    void configure(const NewTopicOptionRow& row);

    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::Label>& caption() const { return caption_; }
    const std::shared_ptr<ui::Label>& value() const { return value_; }

private:
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> caption_;
    std::shared_ptr<ui::Label> value_;
    std::shared_ptr<ui::Switch> control_;
};
