/*
 * Lays out a table row with a fixed icon, a run of round head pictures and a sentence giving the
 * praise count. make builds the cell and its lasting subviews; layoutSubviews then rebuilds the
 * heads from dataList and rewrites the sentence from praiseNum, so a change to either shows only
 * after a layout pass. getListByDataStr stands apart from the drawing and turns a packed string
 * into a JSON list.
 */
#include "postpage/public/PostVisitorsCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "postpage/rows/RowImage.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <string_view>

namespace {

// The pieces are views into text, so its characters must outlive them. Empty pieces are kept:
// "a;;b" gives "a", "" and "b", and empty text gives one empty piece.
std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

PostVisitorsCell::PostVisitorsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<PostVisitorsCell> PostVisitorsCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<PostVisitorsCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

// Null input gives null, while text without a usable entry gives an empty array. An entry needs
// exactly three parts: "7:Ann:31;null;8:Bob" yields one object, for uid 7.
std::optional<base::Json> PostVisitorsCell::getListByDataStr(const std::optional<std::string>& dataStr)
{
    if (!dataStr)
        return std::nullopt;
    base::Json list = base::Json::array();
    for (std::string_view piece : splitAt(*dataStr, ';')) {
        if (piece == "null")
            continue;
        const auto parts = splitAt(piece, ':');
        if (parts.size() != 3)
            continue;
        list.push_back({{"uid", parts[0]}, {"name", parts[1]}, {"tx_id", parts[2]}});
    }
    return list;
}

void PostVisitorsCell::initSubviews()
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    setBackgroundColor(ui::Color::rgb(251, 251, 251));
    setClipsToBounds(true);
    zanIco_ = std::make_shared<ui::ImageView>(postpage::rowImage(wire("赞_查看话题.png")));
    zanIco_->setFrame({7, 9, 34, 34});
    zanIco_->setCornerRadius(17);
    zanIco_->setClipsToBounds(true);
    addSubview(zanIco_);
    zanLabel_ = std::make_shared<ui::Label>();
    zanLabel_->setTextColor(ui::Color::rgb(166, 169, 175));
    zanLabel_->setFont(gfx::Font::systemFont(12));
    addSubview(zanLabel_);
    bottomLine_ = std::make_shared<ui::View>();
    bottomLine_->setBackgroundColor(ui::Color::white(2.0 / 3.0));
    addSubview(bottomLine_);
}

void PostVisitorsCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;

    // Layout can run many times on one cell; without dropping the last pass's buttons, new heads
    // would pile up over the old ones.
    for (const auto& button : images_)
        button->removeFromSuperview();
    images_.clear();
    const size_t count = dataList.is_array() ? std::min(dataList.size(), kMaxHeads) : 0;
    const gfx::Image placeholder = postpage::rowImage("nm.png");
    for (size_t i = 0; i < count; ++i) {
        auto button = std::make_shared<ui::Button>(
            ui::ButtonType::Custom, ui::Rect{49 + 40.0 * static_cast<double>(i), 9, 34, 34});
        const long long imageId = base::longLongValue(dataList[i], "img_id");
        kits::setBackgroundImage(
            *button, ApiUrl::getImageUrlStrFromID(imageId, 68), ui::StateNormal, placeholder);
        button->setCornerRadius(17);
        button->setClipsToBounds(true);
        button->setUserInteractionEnabled(false);
        button->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedBtn(); });
        addSubview(button);
        images_.push_back(std::move(button));
    }
    // The label starts 6 past the last head: with two heads the second spans 89 to 123 and the
    // label starts at 129. None and one both give 89, and the test keeps the unsigned count - 1
    // from wrapping at zero.
    const double labelX = 89 + 40.0 * static_cast<double>(count > 1 ? count - 1 : 0);
    zanLabel_->setFrame({labelX, 20, 110, 12});
    zanLabel_->setText(QLLocalizable::localizedString("共") + std::to_string(praiseNum)
        + QLLocalizable::localizedString("人赞过该帖"));
    bottomLine_->setFrame({0, h - 0.5, w, 0.5});
}
