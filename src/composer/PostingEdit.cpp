#include "composer/PostingTool.h"

#include "composer/public/PostingViewController.h"

// Filled in by the editing work.
void PostingTool::TransmissEditingSubjectWithContents(const std::optional<std::string>&, PostingViewController&) {}
void PostingTool::EditingsubjectTool(PostingViewController&) {}
