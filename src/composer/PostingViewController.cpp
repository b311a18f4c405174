#include "composer/public/PostingViewController.h"

#include "uikit/screens/FirstScreen.h"

void PostingViewController::TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
    const std::optional<std::string>& place, const std::shared_ptr<Post>& post)
{
    title_ = title;
    content_ = content;
    place_ = place;
    post_ = post;
}

void PostingViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void PostingViewController::back()
{
    FirstScreen::leave(*this);
}
