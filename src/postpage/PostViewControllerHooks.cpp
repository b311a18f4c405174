#include "postpage/PostViewController.h"

#include <string>
#include <vector>

// Operations the post page names for work still to come (each does nothing yet).

void PostViewController::delPost()
{
}

void PostViewController::setupReport(bool)
{
}

void PostViewController::postMoreBtnViewSelectedChannelId(PostMoreBtnView&, const std::string&)
{
}

void PostViewController::postMoreBtnViewSelectedBtnArray(PostMoreBtnView&, const std::vector<std::string>&)
{
}
