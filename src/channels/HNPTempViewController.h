#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The loader of a channel whose record is not cached yet: it fetches the record, caches it, and
// replaces itself with the home screen that the record's kind selects.
class HNPTempViewController : public KRViewController {
public:
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string kindId_;
};
