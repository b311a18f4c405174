/*
 * Lets the signed-in user view and edit their own card in a table of fixed rows. viewDidLoad
 * builds the controls and their cells once, connects them and sends the query, whose reply fills
 * the fields. Saving reads the text straight from the controls, and the save button's title
 * reports progress and outcome. After a successful save a timer closes the screen, while a failure
 * leaves it open for another try.
 */
#include "social/personal/MyCardViewController.h"

#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"

#include "base/Bundle.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

// Both indices follow the order in which buildInputs fills rows_: five fields at 0 to 4, the
// introduction at 5, the save button at 6. Adding or moving a row there means changing these as
// well.
constexpr long kIntroductionInputRow = 5;
constexpr long kSaveRow = 6;

std::string cardText(const char* key)
{
    return QLLocalizable::localizedString(key);
}

} // namespace

MyCardViewController::MyCardViewController()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
}

// The cells are made once and kept in rows_ instead of being recycled, so text typed into a row
// survives scrolling. It must run once only, as each run appends to rows_.
void MyCardViewController::buildInputs()
{
    const double width = ui::Screen::main().bounds().width();
    auto field = [width](const std::string& placeholder) {
        auto input = std::make_shared<ui::TextField>(ui::Rect{15, 0, width - 30, 44});
        input->setPlaceholder(placeholder);
        input->setFont(gfx::Font::systemFont(15));
        return input;
    };
    nameLabel_ = field(cardText("姓名"));
    phoneText_ = field(cardText("手机"));
    qqText_ = field("QQ");
    emailText_ = field(cardText("邮箱"));
    homeAddrText_ = field(cardText("家乡"));

    auto introduce = std::make_shared<ui::TextView>(ui::Rect{15, 8, width - 30, 84});
    introduce->setFont(gfx::Font::systemFont(14));
    introduce->setCornerRadius(5);
    introduce->setClipsToBounds(true);
    introduce->setBorderColor(ui::Color::rgb(205, 205, 205));
    introduce->setBorderWidth(0.5);
    // Stands in for a placeholder inside the text view: it shows its word while the view is empty,
    // and its text is blanked otherwise.
    introduceLabel_ = std::make_shared<ui::Label>(ui::Rect{5, 8, 180, 14});
    introduceLabel_->setFont(gfx::Font::systemFont(14));
    introduceLabel_->setTextColor(ui::Color::rgb(206, 206, 211));
    introduceLabel_->setText(cardText("简介"));
    introduce->addSubview(introduceLabel_);

    saveBtn_ = ui::Button::make(ui::ButtonType::Custom, {15, 8, width - 30, 40});
    saveBtn_->setTitleColor(ui::Color::white(1));
    saveBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    saveBtn_->setCornerRadius(5);
    saveBtn_->setClipsToBounds(true);
    saveBtn_->setTitle(cardText("保存名片"));

    for (const auto& input : {nameLabel_, phoneText_, qqText_, emailText_, homeAddrText_}) {
        auto row = std::make_shared<ui::TableViewCell>();
        row->selectionStyle = ui::TableViewCellSelectionStyle::None;
        row->contentView()->addSubview(input);
        rows_.push_back(row);
    }
    auto introductionRow = std::make_shared<ui::TableViewCell>();
    introductionRow->selectionStyle = ui::TableViewCellSelectionStyle::None;
    introductionRow->contentView()->addSubview(introduce);
    rows_.push_back(introductionRow);
    introduceTV_ = introduce;
    auto saveRow = std::make_shared<ui::TableViewCell>();
    saveRow->selectionStyle = ui::TableViewCellSelectionStyle::None;
    saveRow->setBackgroundColor(ui::Color::clear());
    saveRow->contentView()->addSubview(saveBtn_);
    rows_.push_back(saveRow);
}

void MyCardViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    // Comes before the lines below, which set delegates and targets on the controls it creates.
    buildInputs();
    auto self = sharedAs<MyCardViewController>();
    for (const auto& input : {nameLabel_, phoneText_, qqText_, emailText_, homeAddrText_})
        input->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    introduceTV()->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
    // The button belongs to the screen and keeps its handlers, so a strong pointer in them would
    // hold the screen in a cycle.
    std::weak_ptr<ui::ViewController> weak = self;
    saveBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            static_cast<MyCardViewController&>(*alive).save();
    });
    query();
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock())
            static_cast<MyCardViewController&>(*alive).handleLongPress(recognizer);
    });
    press->minimumPressDuration = 2;
    saveBtn_->addGestureRecognizer(press);
}

long MyCardViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows_.size());
}

double MyCardViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Heights follow the frames in buildInputs with 8 points above and below: 8 + 84 + 8 = 100 for
    // the introduction, 8 + 40 + 8 = 56 for the save button. The other fields fill their rows at
    // 44.
    if (indexPath.row == kIntroductionInputRow)
        return 100;
    return indexPath.row == kSaveRow ? 56 : 44;
}

std::shared_ptr<ui::TableViewCell> MyCardViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto* item = rowAt(rows_, indexPath);
    // An index outside rows_ gives null and falls back to the base class's cell.
    if (!item)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    return *item;
}

void MyCardViewController::query()
{
    ActionRequest::send(requestScope(), personage::QueryCard{BrintUtil::getUdidStr()},
        [this](const ActionResult<personage::BusinessCard>& result) { handleQueryReply(result); });
}

void MyCardViewController::handleQueryReply(const ActionResult<personage::BusinessCard>& result)
{
    // A failed query leaves the fields as they are and shows no message.
    if (!result.isDone() || !nameLabel_)
        return;
    const personage::BusinessCard& card = result.data();
    myCardInfo_ = card;
    nameLabel_->setText(card.name);
    phoneText_->setText(card.phone);
    // The number arrives as an integer and is shown as text; save sends back whatever text the
    // field then holds.
    qqText_->setText(std::to_string(card.qq));
    emailText_->setText(card.email);
    homeAddrText_->setText(card.home_addr);
    if (auto introduce = introduceTV()) {
        introduce->setText(card.desc);
        if (!introduce->text().empty())
            introduceLabel_->setText("");
    }
}

void MyCardViewController::save()
{
    if (!nameLabel_)
        return;
    // Whichever field is being edited gives up the keyboard; the loop spares finding out which one
    // it is.
    for (const auto& input : {nameLabel_, phoneText_, qqText_, emailText_, homeAddrText_})
        input->resignFirstResponder(true);
    auto introduce = introduceTV();
    if (introduce)
        introduce->resignFirstResponder(true);
    saveBtn_->setTitle(cardText("保存中..."));
    // The values are matched by position: qq comes before phone here, although the rows show phone
    // first. Both are strings, so swapping them would still compile and would save each under the
    // other's name.
    const personage::SaveCard card{BrintUtil::getUdidStr(), nameLabel_->text(), qqText_->text(),
        phoneText_->text(), emailText_->text(), homeAddrText_->text(), introduce ? introduce->text() : ""};
    ActionRequest::send(
        requestScope(), card, [this](const ActionResult<ActionNone>& result) { handleSaveReply(result); });
}

void MyCardViewController::handleSaveReply(const ActionResult<ActionNone>& result)
{
    // The title goes back from "saving" to its first wording, and the typed text is left alone so
    // that the user can save again.
    if (!result.isDone()) {
        BrintUtil::showMsg(cardText("原因") + ":" + failureText(result), cardText("保存失败"));
        saveBtn_->setTitle(cardText("保存名片"));
        return;
    }
    // Stays readable for kCloseDelay before the single-shot timer below pops the screen.
    saveBtn_->setTitle(cardText("保存名片成功"));
    // The timer is the screen's: the pop happens only while the screen lives.
    closeTimer_ = base::RunLoop::main().schedule(kCloseDelay, false, [this] {
        if (auto navigation = navigationController())
            navigation->popViewController(true);
    });
}

void MyCardViewController::handleLongPress(ui::GestureRecognizer& recognizer)
{
    // One press passes through several states, each of which may call this; acting on Began alone
    // shows the message once per press.
    if (recognizer.state() != ui::GestureState::Began)
        return;
    BrintUtil::showMsg(QuilTools::getApp_ClientVer() + "\n" + QuilTools::getApp_ClientVerBeta(),
        base::Bundle::main().infoString("app_kind"));
}

bool MyCardViewController::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder(true);
    return true;
}

bool MyCardViewController::shouldChangeTextInRange(
    ui::TextView& textView, base::Utf16Range, const std::string& replacement)
{
    // The return key closes the keyboard and its line break is refused. Only a replacement that is
    // exactly one line break counts: pasted text such as "a\nb" goes in with its break.
    if (replacement == "\n") {
        textView.resignFirstResponder(true);
        return false;
    }
    return true;
}

void MyCardViewController::textViewDidChange(ui::TextView& textView)
{
    // Runs after the change, so deleting the last character brings the word back and typing the
    // first one removes it.
    introduceLabel_->setText(textView.text().empty() ? cardText("简介") : "");
}
