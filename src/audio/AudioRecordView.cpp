/*
 * Stores what a recording view is told: a weak delegate, which the view does not keep alive, and a
 * flag for hiding the send button.
 */
#include "audio/public/AudioRecordView.h"

AudioRecordView::AudioRecordView(ui::Rect frame)
    : ui::View(frame)
{
}

std::shared_ptr<AudioRecordView> AudioRecordView::make(ui::Rect frame)
{
    return std::make_shared<AudioRecordView>(frame);
}

void AudioRecordView::setDelegate(std::weak_ptr<AudioRecordDelegate> delegate)
{
    delegate_ = std::move(delegate);
}

void AudioRecordView::setHiddenSendBtn(bool hidden)
{
    hiddenSendBtn_ = hidden;
}

void AudioRecordView::record() { }
void AudioRecordView::recordFinished() { }
void AudioRecordView::recordCancel() { }
