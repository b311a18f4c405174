#pragma once

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class RWTableViewCell;

class RWTableViewCellDelegate {
public:
    virtual ~RWTableViewCellDelegate() = default;
    virtual void buttonTouchedOnCell(RWTableViewCell& cell, const ui::IndexPath& indexPath, long buttonIndex)
        = 0;
};

// A row swiped left to reveal buttons at its right edge. At most one swipe cell is open in the whole
// application: while one is open its table neither scrolls nor selects, the other swipe cells cannot
// be swiped, and a tap on any swipe cell's content or a drag on the table closes it.
// Subclasses put their row content into cellContentView.
class RWTableViewCell : public ui::TableViewCell, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kChangeToUnexpanded = "RWTableViewCellNotificationChangeToUnexpanded";
    static constexpr const char* kUnenableScroll = "RWTableViewCellNotificationUnenableScroll";
    static constexpr const char* kEnableScroll = "RWTableViewCellNotificationEnableScroll";
    static constexpr double kButtonWidth = 80;
    static constexpr double kReenableDelay = 0.3;

    // An ordinary cell without the swipe machinery until initSwipe.
    explicit RWTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = {}, ui::Rect frame = {0, 0, 320, 44});
    // A swipe cell in one call.
    // kept-uncalled: the swipe cell's own initialiser; the one swipe row we have is a subclass
    static std::shared_ptr<RWTableViewCell> make(ui::TableViewCellStyle style, std::string reuseIdentifier,
        std::weak_ptr<RWTableViewCellDelegate> delegate, std::weak_ptr<ui::TableView> tableView,
        std::vector<std::string> rightButtonTitles);
    // Builds the scroll view, the buttons strip and the content view over the cell's current bounds.
    void initSwipe(std::weak_ptr<RWTableViewCellDelegate> delegate, std::weak_ptr<ui::TableView> tableView,
        std::vector<std::string> rightButtonTitles);

    // 0 closed, 1 open.
    unsigned state() const { return state_; }
    void setState(unsigned state);
    // The open cell of the application, if any.
    static std::shared_ptr<RWTableViewCell> openCell();

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<ui::View> buttonsView() const { return buttonsView_; }
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<ui::View> cellContentView() const { return cellContentView_; }
    const std::vector<std::string>& rightButtonTitles() const { return titles_; }
    std::weak_ptr<RWTableViewCellDelegate> delegate;

    void prepareForReuse() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    void onButton(ui::Button& button);
    void onTapGesture();
    static void onPanGesture(ui::PanGestureRecognizer& pan);

private:
    double stripWidth() const;

    unsigned state_ = 0;
    std::weak_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> buttonsView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> cellContentView_;
    std::vector<std::string> titles_;
    std::shared_ptr<ui::PanGestureRecognizer> tablePan_;
    std::vector<base::ObserverToken> observers_;
};
