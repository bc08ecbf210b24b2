/*
 * Packs a type and a version into one word and moves it through the integer calls of the binary
 * streams.
 */
#include "data/io/bin_magic.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/host_hook.h"

BinMagic::BinMagic(BinInput& in, int expected) {
    int word = 0;
    word_ = in.readInts(&word, 1) ? word : 0;
    if (word_ != expected) naxAssert("magic_ == magic", "binio", 494);
}

void BinMagic::set(int type, int version) {
    if (type < 0) {
        word_ = type;
        return;
    }
    // Type 3 with version 0x105 gives 0x305, as only the version's low byte is kept.
    word_ = static_cast<int>((static_cast<unsigned>(type) << 8) | (version & 0xFF));
}

bool BinMagic::read(BinInput& in) {
    // Taken first, because word_ is overwritten below even when the read fails.
    const int oldType = type();
    int word = 0;
    const bool ok = in.readInts(&word, 1);
    word_ = ok ? word : 0;
    return ok && type() == oldType;
}

bool BinMagic::write(BinOutput& out) const {
    return out.writeInts(&word_, 1);
}

std::ostream& operator<<(std::ostream& out, const BinMagic& magic) {
    return out << magic.type() << ' ' << magic.version();
}
