#pragma once

#include "standin/StandinServer.h"

#include <optional>
#include <string>

// Pages and pictures of the sample community that are made, not read from fixtures.
namespace standin {

// The community site's grade page for "<site>/app/<app id>/level/<uid>/<name>/<image id>/<experience>":
// the grade rules and the member's values from the address. nullopt for any other path; 404 for a
// grade address whose numbers are not numbers.
std::optional<Reply> gradePage(const Request& request);

// The site's help page "<site>/help.php": "act=dividedrules" gives the revenue-division rules of a
// paid channel ("channel_id", "app_kind" shown escaped). nullopt for any other path or act.
std::optional<Reply> helpPage(const Request& request);

// The picture viewer's samples on the image host, "<image host>/viewer/<name>": large.jpg (2048 × 1536),
// small1.jpg, small2.jpg and slow.jpg, which trickles out over a few seconds so the viewer's progress
// bar shows. Drawn once, on first use. Any other name under viewer/ (missing.jpg) is nullopt, a 404.
std::optional<Reply> viewerPicture(const Request& request);

// Seconds slow.jpg takes to arrive.
inline constexpr double kSlowPictureSeconds = 2.5;

} // namespace standin
