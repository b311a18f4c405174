#pragma once

#include <string>

// Paths for a file name in the application's folders: the last path component of the text
// appended to the caches, documents or temporary folder.
// kept-uncalled: folder paths for a file name, as a set; each caller uses the one it needs
namespace Extension {

std::string cacheDir(const std::string& name);
std::string documentDir(const std::string& name);
std::string tmpDir(const std::string& name);

} // namespace Extension
