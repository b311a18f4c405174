#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

class AudioRecordView;

class AudioRecordDelegate {
public:
    virtual ~AudioRecordDelegate() = default;
    // A kept recording: the new AMR file and its length in milliseconds.
    virtual void audioRecordViewCreatedAudio(AudioRecordView&, const std::string& /*path*/, long /*audioLen*/) { }
    // The re-record button.
    virtual void audioRecordViewWithCancelAudio(AudioRecordView&) { }
    // The panel's own send button.
    virtual void sendAudio(const std::string& /*path*/, long /*audioLen*/) { }
};

// The press-and-hold voice-clip recorder panel (8000 Hz mono). A recording longer than one second is
// converted to an AMR file in the temporary folder and handed to the delegate; a shorter one is
// dropped. Hosts make it screen-wide and 200 points tall; hosts with their own hold-to-talk button
// call record / recordFinished / recordCancel directly.
class AudioRecordView : public ui::View {
public:
    static constexpr double kHeight = 200;

    explicit AudioRecordView(ui::Rect frame);
    static std::shared_ptr<AudioRecordView> make(ui::Rect frame);

    void setDelegate(std::weak_ptr<AudioRecordDelegate> delegate);
    // Set before the play face first shows.
    void setHiddenSendBtn(bool hidden);

    void record();
    void recordFinished();
    void recordCancel();

    // Length of the last finished recording, in seconds.
    double recordTime() const { return recordTime_; }

private:
    std::weak_ptr<AudioRecordDelegate> delegate_;
    bool hiddenSendBtn_ = false;
    double recordTime_ = 0;
};
