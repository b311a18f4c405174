/*
 * Lets a caller that knows the place picker only as a view controller hear the choice through a
 * callback, wrapped in a delegate that the picker itself keeps alive.
 */
#include "composer/public/PlacePicker.h"

#include "composer/tools/SelectLocationTVC.h"

namespace composer {

namespace {

class PickedBlock : public SelectLocationDelegate {
public:
    explicit PickedBlock(PlacePicked picked)
        : picked_(std::move(picked))
    {
    }
    using SelectLocationDelegate::selectLocationTVC;
    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& place) override
    {
        if (picked_)
            picked_(place);
    }
    bool respondsToSelectLocationTVCSelectedLocation() const override { return true; }

private:
    PlacePicked picked_;
};

} // namespace

bool setPlacePickerHandler(ui::ViewController& picker, PlacePicked picked)
{
    // Any other kind of controller is left untouched, and the callback is dropped.
    auto* places = dynamic_cast<SelectLocationTVC*>(&picker);
    if (!places)
        return false;
    places->keepDelegate(std::make_shared<PickedBlock>(std::move(picked)));
    return true;
}

} // namespace composer
