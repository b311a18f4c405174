#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The new-topic composer; a preset title and content may come with it. A first version: a titled page with
// what its openers set.
class NewPostViewController : public KRViewController {
public:
    const std::string& subTitle() const { return subTitle_; }
    void setSubTitle(std::string value) { subTitle_ = std::move(value); }
    const std::string& subContent() const { return subContent_; }
    void setSubContent(std::string value) { subContent_ = std::move(value); }
    bool isSuperPVJump() const { return superPVJump_; }
    // Opened from a web link: the form is laid out for that case.
    void setSuperPVJump(bool value) { superPVJump_ = value; }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string subTitle_;
    std::string subContent_;
    bool superPVJump_ = false;
};
