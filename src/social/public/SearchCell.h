#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// What a search result row shows; the list makes it from its result record.
struct SearchRow {
    std::string name;
    std::string desc;
    std::string imageUrl;
    // Whether this member follows the channel: the button's caption and colour say so.
    bool followed = false;
};

// The channel search's result row: the channel's picture, its name over its description, and a
// follow button at the right, whose action the list owns. Create with make() (or
// registerIn), which lays the row out for the screen width of that moment.
class SearchCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SearchCell";
    static constexpr double kHeight = 70;

    explicit SearchCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<SearchCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    // Registers the row under kReuseIdentifier.
    static void registerIn(ui::TableView& table);

    void configure(const SearchRow& row);
    // Shows `followed` on a row's follow button (the list shows a tap's change at once).
    static void showFollowed(ui::Button& button, bool followed);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Button>& concernBtn() const { return concernBtn_; }

private:
    void initSubviews();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Button> concernBtn_;
};
