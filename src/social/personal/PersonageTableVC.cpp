/*
 * Turns a table's scrolling into up and down notifications, judged against the offset where the
 * current drag began.
 */
#include "social/personal/PersonageTableVC.h"

#include "base/NotificationCenter.h"
#include "ui/ScrollView.h"

void PersonageTableVC::scrollViewWillBeginDragging(ui::ScrollView& scrollView)
{
    lastContentOffset_ = scrollView.contentOffset().y;
}

// From a drag begun at 100, offset 60 posts nothing and offset 8 posts Down; from one begun at 0,
// offset 12 posts Up.
void PersonageTableVC::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y;
    // The declared type matters: the page casts the object back to exactly this pointer type.
    const ui::ViewController* sender = this;
    if (y < lastContentOffset_ && y <= kThreshold)
        base::NotificationCenter::defaultCenter().post(kDownNotification, sender);
    else if (y > lastContentOffset_ && y >= kThreshold)
        base::NotificationCenter::defaultCenter().post(kUpNotification, sender);
}

PageLoaderOptions PersonageTableVC::listCycleOptions()
{
    return {.showsNoMoreData = true,
        .failureEndsList = true,
        .showsPlaceholder = false,
        .backFooter = true,
        .failureCaptionState = std::nullopt,
        // A tab shorter than a page has shown all it holds.
        .shortPage = PageLoaderOptions::ShortPage::EndsList};
}
