#pragma once

#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>

class KRPindaoKindView;

// The community's channel categories, a page of the community slide container. A first version: a titled page
// with what its openers set.
class ShequPindaoKindVC : public KRViewController {
public:
    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

    const std::shared_ptr<KRPindaoKindView>& pkView() const { return pkView_; }

private:
    std::shared_ptr<KRPindaoKindView> pkView_;
};
