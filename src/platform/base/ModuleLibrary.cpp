#include "base/ModuleLibrary.h"

#include <dlfcn.h>

namespace base {

namespace {

std::string lastError(const char* fallback)
{
    const char* error = dlerror();
    return error ? error : fallback;
}

} // namespace

ModuleLibrary::ModuleLibrary(const char* path)
{
    // Every entry is bound now: a module that does not fit the executable fails here, not mid-call.
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = lastError("cannot open the module");
}

void* ModuleLibrary::symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found)
        error_ = lastError("the module lacks an entry");
    return found;
}

} // namespace base
