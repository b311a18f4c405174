#pragma once

#include "ui/Label.h"

#include <string>

// The state tags of the withdraw pages: a rounded, bordered label with the state's word, sized to
// the word so every language reads it whole.
namespace withdrawicons {

// Gives `label` the look and word of the tag `name`: "detailSuccess", "detailProcessing",
// "detailFail" (the detail page's, at least 48.5 × 27) and "recordProcessing", "recordFail" (the
// records' rows', at least 44 × 20). The label's size becomes the word's with a margin, its origin
// stays. False for any other name, leaving the label as it was.
bool styleTag(ui::Label& label, const std::string& name);

} // namespace withdrawicons
