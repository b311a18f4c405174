#pragma once

#include "composer/attachments/IconModelGroup.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

class LocalViewDelegate {
public:
    virtual ~LocalViewDelegate() = default;
    virtual void DidSelectLocalViewIndext(long index) = 0;
};

// One tile of the local files page: a kind, how many files of it and their size.
class LocalView : public ui::View {
public:
    explicit LocalView(ui::Rect frame);

    std::shared_ptr<ui::Button> EventButton() const { return EventButton_; }
    std::shared_ptr<ui::Label> TypeLab() const { return TypeLab_; }
    std::shared_ptr<ui::Label> FileSizeLab() const { return FileSizeLab_; }

    const std::string& TypeName() const { return TypeName_; }
    void setTypeName(std::string TypeName);
    // Collects the files of `dataArr` of the tile's kind into the group and shows their count and size.
    const std::shared_ptr<IconModelGroup>& Model() const { return Model_; }
    void setModel(std::shared_ptr<IconModelGroup> Model);
    long CurrentIndext = 0;
    std::weak_ptr<LocalViewDelegate> Delegate;
    std::vector<std::shared_ptr<localAttachment>> dataArr;

    void TheEvent();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> EventButton_;
    std::shared_ptr<ui::Label> TypeLab_;
    std::shared_ptr<ui::Label> FileSizeLab_;
    std::string TypeName_;
    std::shared_ptr<IconModelGroup> Model_;
};
