#pragma once

#include <string>

namespace base {

// One of our module libraries: a shared object built beside the executables that wraps a heavy outside
// library (WebKitGTK, SDL, zbar), opened on first use so that a launch that never needs it never loads
// it and the libraries under it. A module runs on the code of the executable that opens it (which
// exports its symbols for it). It is never closed: the libraries under it keep threads and state for
// the life of the process.
class ModuleLibrary {
public:
    // Opens the module at `path`; when it cannot, error() says why.
    explicit ModuleLibrary(const char* path);

    bool isOpen() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // The entry `name` as a `Function` (a pointer to the entry's type), or null with error() saying why.
    template <typename Function> Function entry(const char* name)
    {
        return reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

} // namespace base
