/*
 * Hands out one shared LaunchOptions through base::Singleton, so the payload's writer and reader
 * meet in the same object.
 */
#include "core/app/LaunchOptions.h"

#include "base/Singleton.h"

LaunchOptions& LaunchOptions::shared()
{
    return base::Singleton<LaunchOptions>::instance();
}
