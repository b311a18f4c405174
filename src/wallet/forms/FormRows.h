#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "uikit/screens/Rows.h"

#include <memory>
#include <string>
#include <vector>

// The rows of the wallet's form pages. Pages dequeue them by their class names and fill them with
// the set-up calls on every table pass; the value label carries tag 101, the input field tag 121.

class MyChargeInputTableViewCellDelegate {
public:
    virtual ~MyChargeInputTableViewCellDelegate() = default;
    virtual void valueChange(const std::string& text) = 0;
};

class MyAlipayTableViewCellDelegate {
public:
    virtual ~MyAlipayTableViewCellDelegate() = default;
    // `wasSelected`: the button's state before the tap.
    virtual void clickSelectBtn(bool wasSelected) = 0;
};

class MyRmbTableViewCellDelegate {
public:
    virtual ~MyRmbTableViewCellDelegate() = default;
    virtual void clickSelectRmbBtn(bool /*wasSelected*/) { }
};

namespace walletforms {
// A row of the page's table by its registered class name: the one list helper's.
using ::dequeue;
} // namespace walletforms

// A title and a value.
class MyChargeTableViewCell : public ui::TableViewCell {
public:
    static constexpr int kLongValue = 13;

    MyChargeTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> firstLabel;
    std::shared_ptr<ui::Label> valueLabel;
    // A count ("x1") at the row's right edge, sized to its text; hidden when empty.
    std::shared_ptr<ui::Label> countLabel;

    // Each clears the count.
    void initWithTitle(const std::string& title, const std::string& value, const ui::Color& color);
    // Also frames the labels (undone by the next layout pass) and takes font 15 for a long value.
    void initWithTitle(
        const std::string& title, const std::string& value, const ui::Color& color, double titleWidth);
    void setCount(const std::string& count);
    void layoutSubviews() override;

private:
    // Sizes the count to its text at the right edge and keeps the value clear of it.
    void placeCount();
};

// A title and one input field.
class MyChargeInputTableViewCell : public ui::TableViewCell {
public:
    MyChargeInputTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::weak_ptr<MyChargeInputTableViewCellDelegate> myChargeDelegate;
    std::shared_ptr<ui::Label> firstLabel;
    std::shared_ptr<ui::TextField> inputField;
    // Kept for the page, which sets the keyboard itself.
    bool isNum = true;
    long long rate = 0;

    void initWithTitle(const std::string& title, const std::string& placeholder, const ui::Color& color,
        bool number = true);
    void initWithTitle(const std::string& title, const std::string& placeholder, const ui::Color& color,
        bool number, double titleWidth);
    // Tells the delegate of the field's text.
    void textFieldChange();
};

// One goods line: its name and "x<count>".
class MyGoodView : public ui::View {
public:
    static std::shared_ptr<MyGoodView> initGoodViewWithGoodName(
        const std::string& goodName, const std::string& goodNum);

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> numLabel;
};

// A title and the goods of an order, one line each, 48 apart.
class MyGoodsTableViewCell : public ui::TableViewCell {
public:
    MyGoodsTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> titleLabel;

    // Replaces the goods an earlier call showed.
    void initWithTitle(const std::string& title, const base::Json& data);
    const std::vector<std::shared_ptr<MyGoodView>>& goodViews() const { return goods_; }
    const std::vector<std::shared_ptr<ui::View>>& lines() const { return lines_; }

private:
    std::vector<std::shared_ptr<MyGoodView>> goods_;
    std::vector<std::shared_ptr<ui::View>> lines_;
};

// A payment way the member selects: icon, caption and the selection button (tag 66).
class PayWayCell : public ui::TableViewCell {
public:
    PayWayCell(const std::string& reuseIdentifier, const std::string& icon, const std::string& caption,
        const std::string& buttonIdentifier);

    std::shared_ptr<ui::Button> selectButton() const { return select_; }
    // Toggles the button, then tells the page the state it had.
    void clickSelect(ui::Button& button);
    void layoutSubviews() override;

protected:
    virtual void selected(bool wasSelected) = 0;
    std::shared_ptr<ui::ImageView> icon_;

private:
    std::shared_ptr<ui::Label> caption_;
    std::shared_ptr<ui::Button> select_;
};

class MyAlipayTableViewCell : public PayWayCell {
public:
    MyAlipayTableViewCell();
    std::weak_ptr<MyAlipayTableViewCellDelegate> alipayCellDelegate;

protected:
    void selected(bool wasSelected) override;
};

class MyRmbTableViewCell : public PayWayCell {
public:
    static constexpr const char* kActiveIcon = "rmb_ico(1).png";
    static constexpr const char* kGreyIcon = "rmb_ico_1";

    MyRmbTableViewCell();
    std::weak_ptr<MyRmbTableViewCellDelegate> rmbCellDelegate;
    std::shared_ptr<ui::ImageView> rmbImage() const { return icon_; }

protected:
    void selected(bool wasSelected) override;
};

namespace walletforms {
// An order page's first two rows: its goods (48 points each), then the order's total, left blank
// when `total` is empty.
double orderRowHeight(const base::Json& list, const ui::IndexPath& indexPath);
std::shared_ptr<ui::TableViewCell> orderRow(
    ui::TableView& table, const ui::IndexPath& indexPath, const base::Json& list, const std::string& total);
} // namespace walletforms
