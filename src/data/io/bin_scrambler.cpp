/*
 * Holds the one installed scrambler, which is owned here and deleted when replaced.
 */
#include "data/io/bin_scrambler.h"

namespace {

BinIO_Scrambler* gScrambler = nullptr;

}  // namespace

void setScrambler(BinIO_Scrambler* scrambler) {
    // Reinstalling the current pointer must not delete it.
    if (scrambler == gScrambler) return;
    delete gScrambler;
    gScrambler = scrambler;
}

BinIO_Scrambler* binScrambler() {
    return gScrambler;
}
