#pragma once

#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

// A small stack of screens that shows the UI layer at work until the client's own screens are
// registered: a list whose rows push a detail screen, show an alert and open a text field.
class DemoScreens {
public:
    static constexpr const char* kListTitle = "Velmora";
    static constexpr const char* kDetailRow = "Detail screen";
    static constexpr const char* kAlertRow = "Show alert";
    static constexpr const char* kTextRow = "Text field";
    // The list's name among the screens opened by name.
    static constexpr const char* kScreenName = "DemoScreens";

    // Builds the stack in a new key window and shows it.
    static std::shared_ptr<ui::Window> install();
    // Registers the list under kScreenName, so a tour can open it in the running client.
    static void registerScreens();
};

class DemoListController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    DemoListController();
    void loadView() override;

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> tableView() const { return table_; }
    // What the last alert was answered with ("" until then).
    const std::string& alertAnswer() const { return alertAnswer_; }

private:
    std::vector<std::string> rows_;
    std::shared_ptr<ui::TableView> table_;
    std::string alertAnswer_;
};

class DemoDetailController : public ui::ViewController {
public:
    explicit DemoDetailController(std::string row);
    void viewDidLoad() override;

private:
    std::string row_;
};

class DemoTextController : public ui::ViewController {
public:
    static constexpr const char* kPlaceholder = "Type here";
    DemoTextController();
    void viewDidLoad() override;
};
