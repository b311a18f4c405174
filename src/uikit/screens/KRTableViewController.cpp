#include "uikit/screens/KRTableViewController.h"

#include "ui/Screen.h"
#include "uikit/screens/KRViewController.h"

#include <typeinfo>

KRTableViewController::KRTableViewController(ui::TableViewStyle style)
    : style_(style)
{
}

std::shared_ptr<ui::TableView> KRTableViewController::tableView()
{
    view();
    return table_;
}

void KRTableViewController::loadView()
{
    table_ = std::make_shared<ui::TableView>(ui::Screen::main().bounds(), style_);
    auto self = std::dynamic_pointer_cast<KRTableViewController>(sharedController());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    setView(table_);
}

void KRTableViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    KRViewController::logPageWillAppear(KRViewController::pageNameOf(typeid(*this)));
}

void KRTableViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    KRViewController::logPageDidAppear(KRViewController::pageNameOf(typeid(*this)));
}

void KRTableViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    KRViewController::logPageWillDisappear(KRViewController::pageNameOf(typeid(*this)));
}

std::shared_ptr<ui::TableViewCell> KRTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    return tableView.dequeueReusableCell("KRTableViewCell", indexPath);
}
