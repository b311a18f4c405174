#pragma once

#include "ui/ViewController.h"

#include <string>
#include <vector>

// A page of the widgets that no screen of the client shows yet: the progress bars, the grade views,
// the weather button, a rich text with a link, telephone numbers and faces, and buttons that open
// the grade page, the picture viewer and the scan frame. Opened by name from the tour.
class WidgetGallery : public ui::ViewController {
public:
    static constexpr const char* kScreenName = "WidgetGallery";
    static constexpr const char* kScanFrameName = "ScanFrame";

    // Registers the gallery and the kit's screens it opens (the grade page, the viewer, the scan
    // frame) with the screen router.
    static void registerScreens();
    // The sample pictures on the image host.
    static std::vector<std::string> samplePictures();

    WidgetGallery();
    void viewDidLoad() override;
};
