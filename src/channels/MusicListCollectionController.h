#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The FM channel home. A first version: a titled page with what its openers set.
class MusicListCollectionController : public KRViewController {
public:
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }

    void viewDidLoad() override;

private:
    std::string kindId_;
};
