#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A row of the members who praised a post: up to four heads and "共 n 人赞过该帖". Create with make().
// kept-uncalled: the post page's row of praising members, built whole; the page shows no such row yet
class PostVisitorsCell : public ui::TableViewCell {
public:
    static constexpr size_t kMaxHeads = 4;

    explicit PostVisitorsCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    static std::shared_ptr<PostVisitorsCell> make(const std::string& reuseIdentifier = {});

    // The service's praisers text "uid:name:head;uid:name:head;…" as records {"uid", "name",
    // "tx_id"}; "null" pieces and pieces without exactly three parts are skipped. None for no text.
    static std::optional<base::Json> getListByDataStr(const std::optional<std::string>& dataStr);

    // Records with an "img_id" each, the head pictures shown.
    base::Json dataList = base::Json::array();
    int praiseNum = 0;
    std::string dataStr;

    const std::shared_ptr<ui::ImageView>& zanIco() const { return zanIco_; }
    const std::shared_ptr<ui::Label>& zanLabel() const { return zanLabel_; }
    const std::vector<std::shared_ptr<ui::Button>>& images() const { return images_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

    void layoutSubviews() override;
    void clickedBtn() { }

private:
    void initSubviews();

    std::shared_ptr<ui::ImageView> zanIco_;
    std::shared_ptr<ui::Label> zanLabel_;
    std::vector<std::shared_ptr<ui::Button>> images_;
    std::shared_ptr<ui::View> bottomLine_;
};
