#pragma once

#include "uikit/screens/PXSlideSegmentController.h"

#include "base/NotificationCenter.h"
#include "ui/CollectionViewCell.h"
#include "ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class PersonageSlideBackgroundView;

// One tab title of a personal page: grey, centred, the same whether its tab is current or not (the
// selection line alone marks the current tab).
class PersonageSlideBarItem : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PersonageSlideBarItem";
    PersonageSlideBarItem();
    std::shared_ptr<ui::Label> titleLabel();
    // Its tab's title.
    void configure(const std::string& title);

private:
    std::shared_ptr<ui::Label> titleLabel_;
};

// A member's personal page: the profile header, and under it a bar of five tabs (topics, dynamics,
// followed channels, visitors, business card) over a paged area. Dragging a tab's table slides the
// bar and the tabs up over the header and back down. The slide container's bar and paging serve it;
// the header, the look and the movement are its own.
class PersonageSlideVC : public PXSlideSegmentController {
public:
    static constexpr double kHeaderHeight = 200;
    static constexpr double kMoveSeconds = 0.3;

    PersonageSlideVC(std::string userId, std::vector<std::shared_ptr<ui::ViewController>> tabs);
    static std::shared_ptr<PersonageSlideVC> initWithUserId(const std::string& userId);
    const std::string& userId() const { return userId_; }
    const std::shared_ptr<PersonageSlideBackgroundView>& bg() const { return bg_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The header movement: the bar over the header (Up) or below it (Down), the paged area under the
    // bar's frame as it was before the move.
    void personageTableVCUp();
    void personageTableVCDown();
    static bool isEqualtoRect1(const ui::Rect& a, const ui::Rect& b);

    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) override;

private:
    void move(double barY);
    ui::Rect pagesFrame(double top);
    void placePages(const std::shared_ptr<ui::ScrollView>& slide, double top);
    bool isOwnTab(const base::Notification& notification) const;

    std::string userId_;
    std::shared_ptr<PersonageSlideBackgroundView> bg_;
    base::ObserverToken upObserver_;
    base::ObserverToken downObserver_;
};
