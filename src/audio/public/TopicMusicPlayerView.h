#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <memory>

// Told when the listener steps to the previous or the next audio of the music list.
class TopicMusicPlayerViewDelegate {
public:
    virtual ~TopicMusicPlayerViewDelegate() = default;
    virtual void LastOneAudios() = 0;
    virtual void NextHeadAudios() = 0;
};

// The player bar of a music post. For now only its previous and next steps; cover, play state and
// seeking come with the music screens. Create with std::make_shared.
class TopicMusicPlayerView : public ui::View {
public:
    explicit TopicMusicPlayerView(ui::Rect frame = {});

    void setDelegate(std::weak_ptr<TopicMusicPlayerViewDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::Button>& lastBtn() const { return lastBtn_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }

    void layoutSubviews() override;

private:
    std::weak_ptr<TopicMusicPlayerViewDelegate> delegate_;
    std::shared_ptr<ui::Button> lastBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
};
