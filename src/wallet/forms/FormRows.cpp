/*
 * Builds the table rows of the wallet's form pages and the two opening rows of an order page.
 * Texts come in through the set-up calls, while edits and taps go out through weakly held
 * delegates, so a row does not keep its page alive. Rows are reused, so a set-up call has to
 * overwrite or remove what the row showed before. The value, input and goods rows place their
 * labels from the screen's width, the payment rows from their own bounds during layout. The order
 * helpers read the goods list through the same filter for the row's height and for its lines,
 * which keeps the two in step.
 */
#include "wallet/forms/FormRows.h"

#include "wallet/forms/FormKit.h"

#include "base/JsonValue.h"
#include "base/Utf16.h"

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<ui::Label> formRowLabel(const ui::Rect& frame)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(18));
    return label;
}

// A picture that is not found becomes an empty image, so the row is still built, just without it.
gfx::Image formPicture(const std::string& name)
{
    auto image = gfx::Image::named(name);
    return image ? *image : gfx::Image();
}

} // namespace

MyChargeTableViewCell::MyChargeTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    firstLabel = formRowLabel({12, 0, 120, 48});
    contentView()->addSubview(firstLabel);
    valueLabel = formRowLabel({144, 0, walletforms::screenWidth() - 120, 48});
    valueLabel->setTag(walletforms::kValueTag);
    valueLabel->accessibilityIdentifier = "form-value";
    valueLabel->setTextAlignment(gfx::TextAlignment::Left);
    contentView()->addSubview(valueLabel);
    // Starts with no width and hidden; placeCount gives it a frame once there is a text to
    // measure.
    countLabel = formRowLabel({0, 0, 0, 48});
    countLabel->setTextAlignment(gfx::TextAlignment::Right);
    countLabel->setHidden(true);
    contentView()->addSubview(countLabel);
}

void MyChargeTableViewCell::initWithTitle(const std::string& title, const std::string& value, const ui::Color& color)
{
    firstLabel->setText(title);
    valueLabel->setText(value);
    firstLabel->setTextColor(color);
    valueLabel->setTextColor(color);
    countLabel->setTextColor(color);
    // A reused row may still show the count of its former entry, so callers set a count after this
    // call, not before it.
    setCount("");
}

void MyChargeTableViewCell::setCount(const std::string& count)
{
    countLabel->setText(count);
    // The hidden flag has to be set before placeCount, which reads it to decide whether there is
    // anything to place.
    countLabel->setHidden(count.empty());
    placeCount();
}

// Works from the right edge inwards. On a 375-point screen the right edge is 363; a count 20 wide
// starts at 343, and a value starting at 132 keeps 363 - 20 - 8 - 132 = 203 points. Only the
// value's width changes, never its start. A hidden count changes nothing, so the width it took
// comes back with the next layout pass.
void MyChargeTableViewCell::placeCount()
{
    if (countLabel->isHidden())
        return;
    const double right = walletforms::screenWidth() - 12;
    // Rounded up, as a frame a fraction narrower than the text could cut it.
    const double width = std::ceil(countLabel->sizeThatFits({right, 48}).width);
    countLabel->setFrame({right - width, 0, width, 48});
    const ui::Rect value = valueLabel->frame();
    // A count that leaves no room gives the value zero width instead of a negative one.
    valueLabel->setFrame({value.x(), 0, std::max(0.0, right - width - 8 - value.x()), 48});
}

void MyChargeTableViewCell::initWithTitle(
    const std::string& title, const std::string& value, const ui::Color& color, double titleWidth)
{
    firstLabel->setFrame({12, 0, titleWidth, 48});
    // The value starts 12 points after the title: a title 80 wide puts it at 12 + 80 + 12 = 104.
    valueLabel->setFrame({12 + titleWidth + 12, 0, 200, 48});
    // The row keeps the smaller font once a long value showed in it.
    if (base::utf16Length(value) >= kLongValue)
        valueLabel->setFont(gfx::Font::systemFont(15));
    // This clears the count, and placeCount returns early for a hidden one, so the frames set
    // above stay as they are.
    initWithTitle(title, value, color);
}

void MyChargeTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    firstLabel->setFrame({12, 0, 120, 48});
    valueLabel->setFrame({132, 0, walletforms::screenWidth() - 120, 48});
    // Comes last, because the full-width frame just given to the value would otherwise run under
    // the count.
    placeCount();
}

MyChargeInputTableViewCell::MyChargeInputTableViewCell(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    firstLabel = formRowLabel({12, 0, 120, 48});
    contentView()->addSubview(firstLabel);
    inputField = std::make_shared<ui::TextField>(ui::Rect{144, 0, walletforms::screenWidth() - 144 - 24, 48});
    inputField->setFont(gfx::Font::systemFont(18));
    inputField->setTag(walletforms::kInputTag);
    // The handler captures a bare pointer, not a shared one, so the cell and the field it owns
    // form no ownership cycle.
    inputField->addTarget(ui::EditingChanged, [this](ui::Control&) { textFieldChange(); });
    contentView()->addSubview(inputField);
}

// Leaves the field's text alone: filling the row again on a later table pass does not wipe what
// was typed, and a page that wants another text sets it itself.
void MyChargeInputTableViewCell::initWithTitle(
    const std::string& title, const std::string& placeholder, const ui::Color& color, bool number)
{
    firstLabel->setText(title);
    firstLabel->setTextColor(color);
    inputField->setPlaceholder(placeholder);
    isNum = number;
}

void MyChargeInputTableViewCell::initWithTitle(const std::string& title, const std::string& placeholder,
    const ui::Color& color, bool number, double titleWidth)
{
    initWithTitle(title, placeholder, color, number);
    // A title wider than the design's width ("Redemption password") takes up to two fifths of the
    // screen, on two lines when it needs them, and the field the rest.
    firstLabel->setNumberOfLines(1);
    firstLabel->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    // A caller's own width wins when it is above two fifths of the screen: at 320 points the limit
    // is 128, but a titleWidth of 170 raises it to 170.
    const double widest = std::max(titleWidth, std::floor(walletforms::screenWidth() * 0.4));
    // Measured after the one-line settings are restored, since a reused row may still be set to
    // wrap. On a 375-point screen with titleWidth 80 the limit is 150: a title needing 100 gets
    // 100 on one line, one needing 170 gets 150 on two.
    const double needed = std::ceil(firstLabel->sizeThatFits({0, 0}).width);
    const double width = std::min(std::max(titleWidth, needed), widest);
    firstLabel->setNumberOfLines(needed > width ? 2 : 1);
    firstLabel->setLineBreakMode(
        needed > width ? gfx::LineBreakMode::WordWrap : gfx::LineBreakMode::TruncateTail);
    firstLabel->setFrame({12, 0, width, 48});
    // The field starts 12 points after the title and ends 24 before the screen's edge: a title 150
    // wide gives it x 174 and width 177 on 375 points.
    inputField->setFrame({width + 24, 0, walletforms::screenWidth() - (width + 24) - 24, 48});
}

// Does nothing once the delegate is gone or when none was set.
void MyChargeInputTableViewCell::textFieldChange()
{
    if (auto delegate = myChargeDelegate.lock())
        delegate->valueChange(inputField->text());
}

// The view comes back without a frame of its own; the caller places it. The count ends at width -
// 124, which is 10 points inside the width - 114 that the goods row gives the view.
std::shared_ptr<MyGoodView> MyGoodView::initGoodViewWithGoodName(
    const std::string& goodName, const std::string& goodNum)
{
    const double width = walletforms::screenWidth();
    auto view = std::make_shared<MyGoodView>();
    view->nameLabel = std::make_shared<ui::Label>(ui::Rect{8, 0, width / 2, 48});
    view->nameLabel->setText(goodName);
    view->nameLabel->setTextColor(walletforms::kRowText);
    view->addSubview(view->nameLabel);
    view->numLabel = std::make_shared<ui::Label>(ui::Rect{width - 174, 0, 50, 48});
    view->numLabel->setTextAlignment(gfx::TextAlignment::Right);
    view->numLabel->setText("x" + goodNum);
    view->numLabel->setTextColor(walletforms::kRowText);
    view->addSubview(view->numLabel);
    return view;
}

MyGoodsTableViewCell::MyGoodsTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Goods lines are placed by their index whatever the cell's height is, so those below its edge
    // are cut instead of covering the next row.
    setClipsToBounds(true);
}

void MyGoodsTableViewCell::initWithTitle(const std::string& title, const base::Json& data)
{
    // Made on the first fill only; later fills of a reused cell just change its text.
    if (!titleLabel) {
        titleLabel = std::make_shared<ui::Label>(ui::Rect{12, 0, 80, 48});
        titleLabel->setTextColor(walletforms::kRowText);
        contentView()->addSubview(titleLabel);
    }
    titleLabel->setText(title);
    // The views have to leave the content view before the vectors are cleared: clearing alone
    // drops this cell's references, and the old lines would stay on screen under the new ones.
    for (const auto& view : goods_)
        view->removeFromSuperview();
    for (const auto& line : lines_)
        line->removeFromSuperview();
    goods_.clear();
    lines_.clear();
    const double width = walletforms::screenWidth();
    const base::Json goods = walletforms::goodsOf(data);
    for (size_t i = 0; i < goods.size(); ++i) {
        auto good = MyGoodView::initGoodViewWithGoodName(
            base::stringValue(goods[i], "goods_name"), base::stringValue(goods[i], "goods_num"));
        good->setFrame({104, 48.0 * static_cast<double>(i), width - 114, 46});
        contentView()->addSubview(good);
        goods_.push_back(good);
        // A separator goes between goods, not after the last. Three goods at y 0, 48 and 96, each
        // 46 high, get two separators, at 46 and 94.
        if (i + 1 < goods.size()) {
            auto line = std::make_shared<ui::View>(ui::Rect{104, good->frame().maxY(), 0.7 * width, 0.5});
            line->setBackgroundColor(ui::Color::rgb(220, 220, 220));
            contentView()->addSubview(line);
            lines_.push_back(line);
        }
    }
}

PayWayCell::PayWayCell(const std::string& reuseIdentifier, const std::string& icon, const std::string& caption,
    const std::string& buttonIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    icon_ = std::make_shared<ui::ImageView>();
    icon_->setImage(formPicture(icon));
    contentView()->addSubview(icon_);
    caption_ = std::make_shared<ui::Label>();
    caption_->setText(walletforms::tr(caption));
    caption_->setFont(gfx::Font::systemFont(17));
    caption_->setTextColor(walletforms::kRowText);
    contentView()->addSubview(caption_);
    select_ = ui::Button::make();
    select_->setTag(walletforms::kSelectTag);
    select_->accessibilityIdentifier = buttonIdentifier;
    select_->setImage(formPicture("form_select_off"));
    select_->setImage(formPicture("form_select_on"), ui::StateSelected);
    // The virtual selected() is reached only from a tap, after construction has ended, so the
    // subclass's override is in place by then.
    select_->addTarget(ui::TouchUpInside, [this](ui::Control& control) {
        if (auto* button = dynamic_cast<ui::Button*>(&control))
            clickSelect(*button);
    });
    contentView()->addSubview(select_);
}

// The button already shows its new state when the page hears of the tap, so a page that wants
// another state can set it from the callback. A first tap on an unselected button selects it and
// reports false.
void PayWayCell::clickSelect(ui::Button& button)
{
    const bool was = button.isSelected();
    button.setSelected(!was);
    selected(was);
}

void PayWayCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double middle = bounds.height() / 2;
    icon_->setFrame({12, middle - 16, 32, 32});
    // The caption ends 8 points before the button: 56 + (width - 120) is width - 64, and the
    // button starts at width - 56.
    caption_->setFrame({56, 0, bounds.width() - 120, bounds.height()});
    select_->setFrame({bounds.width() - 56, middle - 22, 44, 44});
}

MyAlipayTableViewCell::MyAlipayTableViewCell()
    : PayWayCell("MyAlipayTableViewCell", "alipay_ico", "支付宝支付", "alipaySelect")
{
}

void MyAlipayTableViewCell::selected(bool wasSelected)
{
    if (auto delegate = alipayCellDelegate.lock())
        delegate->clickSelectBtn(wasSelected);
}

MyRmbTableViewCell::MyRmbTableViewCell()
    : PayWayCell("MyRmbTableViewCell", kActiveIcon, "余额支付", "rmbSelect")
{
}

void MyRmbTableViewCell::selected(bool wasSelected)
{
    if (auto delegate = rmbCellDelegate.lock())
        delegate->clickSelectRmbBtn(wasSelected);
}

namespace walletforms {

// Two goods make the first row 96 high; an order without goods makes it 0 high, and as the cell
// clips, its title disappears too.
double orderRowHeight(const base::Json& list, const ui::IndexPath& indexPath)
{
    if (indexPath.row == 0)
        return 48.0 * static_cast<double>(goodsOf(list).size());
    return 60;
}

std::shared_ptr<ui::TableViewCell> orderRow(
    ui::TableView& table, const ui::IndexPath& indexPath, const base::Json& list, const std::string& total)
{
    if (indexPath.row == 0) {
        auto cell = dequeue<MyGoodsTableViewCell>(table, "MyGoodsTableViewCell", indexPath);
        cell->initWithTitle(tr("订单名称"), list);
        return cell;
    }
    auto cell = dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    // The blank row still goes through a set-up call, so a reused cell loses the title, total and
    // count it showed before.
    if (total.empty())
        cell->initWithTitle("", "", kRowText);
    else
        cell->initWithTitle(tr("订单总价"), total, kPrice, 80);
    return cell;
}

} // namespace walletforms
