#pragma once

#include "uikit/screens/KRTableViewController.h"

#include "base/BackgroundQueue.h"
#include "base/Json.h"
#include "ui/AlertView.h"

#include <string>

// The settings: share the application, clear the picture and voice caches, clear the downloaded
// files and, when the community offers languages, choose one.
class MySettingTableVC : public KRTableViewController, public ui::AlertViewDelegate {
public:
    static constexpr long kUpdateAlertTag = 10000;
    static constexpr long kLatestAlertTag = 10001;
    // The share text is cut to this many UTF-16 units.
    static constexpr size_t kShareTipsLength = 80;

    MySettingTableVC();

    const std::string& versionURlString() const { return versionURlString_; }

    void viewDidLoad() override;

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override { return section == 0 ? 3 : 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // "share_tips" cut to 80 UTF-16 units, never inside a character.
    static std::string shareText(const std::string& tips);

    void shareMyApp();
    // Both delete on the background queue and tell the member when done.
    void removeOtherCache();
    void removeFileCache();
    void selectLanguage();
    // The App Store lookup against the bundle's version.
    // kept-uncalled: the version check; no row of the page calls it
    void checkVersion();
    // What the lookup's reply shows.
    void handleVersionReply(const base::Json& reply);
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

private:
    void showDone(const std::string& text);

    std::string versionURlString_;
    base::BackgroundTask clearing_;
};
