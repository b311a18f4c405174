#pragma once

#include "me/settings/KRLanguageItem.h"

#include "ui/TableViewCell.h"
#include "ui/TableViewController.h"

#include <string>
#include <vector>

// A language's row: its name, checked when it is the one marked.
class KRSelectLanguageTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRSelectLanguageTableCell";

    explicit KRSelectLanguageTableCell(std::string reuseIdentifier = kReuseIdentifier);

    void configure(const KRLanguageItem& item);
    // Each name as tall as the Chinese one and its letters on the row's middle, whatever its script:
    // Tibetan's letters are smaller at one size and sit high in their line.
    void layoutSubviews() override;
    // The size a name's letters take that height in.
    static double nameFontSize(const std::string& name);
};

// The language page: one row per language the community offers, the language in force marked. Saving
// switches every text looked up afterwards and installs the root screen anew; back discards.
class KRSelectLanguageTableVC : public ui::TableViewController {
public:
    KRSelectLanguageTableVC();

    const std::vector<KRLanguageItem>& dataList() const { return dataList_; }

    // Store code to row text, settings code to store code; "" for a code outside the table.
    static std::string languageBySmallLanguage(const std::string& storeCode);
    static std::string smallLanguageByNanoLanguage(const std::string& settingsCode);

    void viewDidLoad() override;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataList_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void saveLanguage();
    void back();

private:
    std::vector<KRLanguageItem> dataList_;
};
