/*
 * Stores a post that still has uploads running and closes its composer. handOver writes the text,
 * request parameters, unfinished count and flags to the user defaults, then dismisses the screen
 * and shows a toast.
 */
#include "composer/PostingBackgroundRecord.h"

#include "composer/PostingTool.h"
#include "composer/public/PostingViewController.h"

#include "uikit/controls/Praise.h"

#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

PostingBackgroundRecord::State PostingBackgroundRecord::state()
{
    return State::Absent;
}

bool PostingBackgroundRecord::handOver(
    ui::ViewController& controller, const JoinedPost& joined, const base::Json& parameters, bool editing)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setDictionary(PostingTool::kPostingDataName,
        {{PostingTool::kPostingDataKey, joined.content}, {PostingTool::kPostParametersKey, parameters},
            {PostingTool::kUnfinishedCountKey, joined.unfinishedAttachments()},
            {PostingTool::kBackgroundToSendKey, true}, {PostingTool::kEditingSubjectKey, editing}});
    // Saved before the composer closes, so the stored post does not depend on a later save.
    defaults.synchronize();
    // When the composer sits in a navigation controller, that controller is dismissed, taking its
    // whole stack along.
    if (auto navigation = controller.navigationController())
        navigation->dismissViewController(true);
    else
        controller.dismissViewController(true);
    // The toast goes on the key window because the composer's own view is leaving; without a key
    // window it is skipped.
    if (auto window = ui::Application::shared().keyWindow())
        Praise::hudShowExpOnly("话题后台发送中...", window);
    return true;
}

// Filled in by the background-send work.
void PostingBackgroundRecord::uploadSucceeded(const localAttachment&, long long, long long) {}
void PostingBackgroundRecord::uploadCancelled(const localAttachment&) {}
void PostingBackgroundRecord::showLeftover() {}
void PostingTool::NewPostWithContent(const std::string&, const base::Json&) {}
void PostingTool::UpdateTheEditingContent(const std::string&, const base::Json&) {}
