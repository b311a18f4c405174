#pragma once

namespace discover {

// The process's start-up work that the first screen of either tab bar starts: the 30-second
// user-status poll, the device-registration refresh, the purge of bought-post marks older than 60
// days, the channel-category switch and the web-login switch. Runs once per process, whichever
// caller comes first; later calls do nothing.
void runFirstLoadTasksOnce();

} // namespace discover
