/*
 * Lists the languages named by the application's settings and lets one be marked, then saved.
 * Loading turns each settings code into a store code and a marked flag in dataList_; taps only
 * move the flag and redraw, so nothing is stored until saveLanguage() runs. Saving writes the
 * marked code, dismisses the page and opens the application's root again. Cells take their text
 * from the same code table and, at layout, adjust the font and position of the name to its script.
 */
#include "me/settings/KRSelectLanguageTableVC.h"

#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LetterSize.h"
#include "web/Routes.h"

#include "core/app/ChosenLanguage.h"
#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"

#include "base/Localized.h"
#include "gfx/Font.h"

KRSelectLanguageTableVC::KRSelectLanguageTableVC()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

std::string KRSelectLanguageTableVC::languageBySmallLanguage(const std::string& storeCode)
{
    if (storeCode == "zh-Hans")
        return wire("简体中文"); // each language named in itself
    if (storeCode == "en")
        return "English";
    if (storeCode == "bo-CN")
        return wire("བོད་ཡིག");
    return "";
}

std::string KRSelectLanguageTableVC::smallLanguageByNanoLanguage(const std::string& settingsCode)
{
    // The settings use short codes and the language store longer ones: "zh" becomes "zh-Hans",
    // "bo" becomes "bo-CN", and "en" stays as it is.
    if (settingsCode == "zh")
        return "zh-Hans";
    if (settingsCode == "en")
        return "en";
    if (settingsCode == "bo")
        return "bo-CN";
    return "";
}

void KRSelectLanguageTableVC::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        QLLocalizable::localizedString("保存"), [this](ui::BarButtonItem&) { saveLanguage(); }));
    separator::bottomSeparatorHidden(*tableView());
    // With no language stored the comparison text is empty, and so is the code of an unknown
    // language; the emptiness check below keeps those two from matching and marking a row.
    const std::string current = QLLocalizable::userLanguage().value_or("");
    const auto setting = KRAppSetting::standardSetting();
    for (const std::string& code : setting->languages) {
        KRLanguageItem item;
        item.language = smallLanguageByNanoLanguage(code);
        item.isSelected = !item.language.empty() && item.language == current;
        dataList_.push_back(std::move(item));
    }
}

KRSelectLanguageTableCell::KRSelectLanguageTableCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void KRSelectLanguageTableCell::configure(const KRLanguageItem& item)
{
    textLabel()->setText(KRSelectLanguageTableVC::languageBySmallLanguage(item.language));
    // Each language is named in its own script.
    textLabel()->accessibilityIdentifier = "language-name";
    setAccessoryType(
        item.isSelected ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
}

namespace {

// The rows' own size, and how far a name may grow to match the Chinese one.
constexpr double kNameSize = 17;
// 17 * 1.5 gives a ceiling of 25.5 points.
constexpr double kLargestName = kNameSize * 1.5;

} // namespace

double KRSelectLanguageTableCell::nameFontSize(const std::string& name)
{
    return LetterSize::matching(name, kNameSize, wire("简体中文"), kNameSize, kLargestName);
}

void KRSelectLanguageTableCell::layoutSubviews()
{
    // The base layout goes first because it places the label that is corrected below.
    ui::TableViewCell::layoutSubviews();
    auto label = textLabel();
    if (label->text().empty())
        return;
    // The font is set before the drawn text is measured, since the ink's position depends on the
    // size.
    label->setFont(gfx::Font::systemFont(nameFontSize(label->text())));
    const auto drawn = label->drawnText();
    if (!drawn)
        return;
    const ui::Rect frame = label->frame();
    // Moves the middle of the ink, not of the label's box, to the middle of the row. In a row 44
    // high, with the label at y 0 and its ink centred at 19, the shift is 22 - 19 = 3. A label
    // already in place gets a shift of 0, so repeated layouts do not drift.
    const double shift = contentView()->bounds().height() / 2 - (frame.y() + drawn->ink.midY());
    label->setFrame({frame.x(), frame.y() + shift, frame.width(), frame.height()});
}

std::shared_ptr<ui::TableViewCell> KRSelectLanguageTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<KRSelectLanguageTableCell>(tableView, KRSelectLanguageTableCell::kReuseIdentifier);
    if (auto* item = rowAt(dataList_, indexPath))
        cell->configure(*item);
    return cell;
}

void KRSelectLanguageTableVC::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto* item_ = rowAt(dataList_, indexPath);
    if (!item_)
        return;
    // Clearing all marks first keeps at most one row marked, also when the marked row is tapped
    // again.
    for (auto& item : dataList_)
        item.isSelected = false;
    item_->isSelected = true;
    tableView.reloadData();
}

void KRSelectLanguageTableVC::saveLanguage()
{
    const KRLanguageItem* chosen = nullptr;
    for (const auto& item : dataList_)
        if (item.isSelected) {
            chosen = &item;
            break;
        }
    // Nothing marked, or a row the language store has no code for: the language stays.
    if (!chosen || chosen->language.empty()) {
        back();
        return;
    }
    const std::string code = chosen->language;
    // Both calls come before the root is opened, so the new screens look their texts up in the
    // chosen language.
    QLLocalizable::setUserlanguage(code);
    chosenlanguage::save(code);
    // Taken before the dismissal, so the router still has a live controller to open from.
    auto from = sharedController();
    dismissViewController(true);
    ScreenRouter::shared().open(routes::kAppRoot, base::Json::object(), from, ScreenRouter::How::Root);
}

void KRSelectLanguageTableVC::back()
{
    dismissViewController(true);
}
