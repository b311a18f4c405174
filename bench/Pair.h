#pragma once

#include <functional>
#include <string>

// A pair measures our code against an anchor doing the same work in the same process. Both sides run
// in alternation for many short rounds, so a busy machine slows both alike, and the pair reports
// the median of the rounds' ours ÷ anchor. While a pair runs, every thread of the process (and every
// thread or process it starts) shares one CPU: a hand-off between threads then costs a context
// switch rather than waking another CPU, a delay that depends on how busy the machine is.
namespace bench {

// One unit of a side's work; false when it failed, which skips the pair.
using Work = std::function<bool()>;

// The two sides, built when the pair runs and destroyed right after, so whatever they capture is
// their set-up and tear-down. A set-up that failed says why in `error`.
struct Sides {
    Work ours;
    Work anchor;
    std::string error;
};

struct PairOptions {
    // Rounds measured after the warm-up.
    int rounds = 100;
    // About how long each side works in one round: as many units as fit, at least one. Every unit
    // of a side must be the same work.
    double roundSeconds = 0.003;
};

// Registers the benchmark "BM_<name>" (each '-' of the name as '_'). It reports the counters
// "ratio" (the median over the rounds of ours' time per unit ÷ the anchor's), "ours_us" and
// "anchor_us" (median time of one unit).
// A temporary home folder ($VELMORA_HOME) for the pairs that write files, made once per process and
// shared by them; empty when it cannot be made.
const std::string& temporaryHome();

class Pair {
public:
    Pair(const std::string& name, std::function<Sides()> setUp, PairOptions options = {});
};

} // namespace bench
