#pragma once

#include "base/Json.h"

#include <string>

// The one-call keyed-archive writer.
class ArchiverAndUnarchiver {
public:
    // Archives the object under the key and writes it to the path atomically, replacing the file.
    bool archiverPath(const std::string& path, const base::Json& data, const std::string& key) const;
};
