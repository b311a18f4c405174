#pragma once

namespace kits {

// The device's system sounds. There is no vibrator here: a sound played is recorded as the call
// "SystemSound" / "playSystemSound" with its id, for tests and the console.
class SystemSound {
public:
    // What the phone plays to vibrate.
    static constexpr unsigned kVibrate = 4095;

    static void play(unsigned soundId);
};

} // namespace kits
