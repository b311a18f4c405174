#pragma once

#include <cstdint>

namespace base {

// Counts the calls of this process that removed or replaced files (removeItem, moveItem, copyItem,
// writeFileAtomically in Files.h). Holders of open files compare it to notice such a change without
// asking the file system, whose every call costs far more than their own work.
std::uint64_t fileChanges();

} // namespace base
