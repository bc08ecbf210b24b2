// Arbitrary bytes as stored bit vectors: BitVector's and BlockBitVector's
// binary forms and the record holding a BitVector, read in turn until one
// fails. Every vector read is checked for consistency, written back and read
// again. The first byte chooses which reader starts. Paged vectors keep
// their blocks in the stand-in host's memory manager.

#include <climits>
#include <cstddef>
#include <cstdint>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "frame/module_seam.h"
#include "fuzz_support.h"
#include "host/document/stand_in_host.h"
#include "host/services/stand_in_memory_manager.h"
#include "runtime/bit_vector.h"
#include "runtime/bit_vector_record.h"
#include "runtime/block_bit_vector.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The stand-in host with its memory manager, installed once; the manager's
// test records (every block freed) are dropped before each input.
StandInMemoryManager& installHost() {
    static StandInMemoryManager* manager = [] {
        auto* host = new StandInHost;
        module_seam::setHostHook(host);
        auto* m = new StandInMemoryManager;
        host->addService(NaxMM::INaxMManager::kInterfaceName, static_cast<INaxUnknown*>(m));
        return m;
    }();
    return *manager;
}

// A block vector spans its index range with one array entry per 32768
// bits: a single member near INT_MAX needs 65536 entries (768 KiB) however
// short the input. Its reads, and writing vectors back (the output buffer
// grows by doubling), are bounded with that allowance.
constexpr size_t kBlockArrayAllowance = 512 * 1024;

void checkVector(const BitVector& v) {
    check(v.lastIndex() % 32 == 31);
    long long walked = 0;
    int last = -1;
    for (int m = v.nextSet(-1); m >= 0; m = v.nextSet(m)) {
        check(m <= v.lastIndex() && m > last);
        last = m;
        ++walked;
    }
    check(walked == v.getNumSet());
    check(v.prevSet(INT_MAX) == last);
}

void roundTrip(const BitVector& v) {
    BinMemoryOutput out;
    check(v.write(out));
    BinMemoryInput in(out.data(), out.size());
    BitVector back(0);
    check(back.read(in));
    check(back.isEqual(v));
}

void roundTrip(const BlockBitVector& v) {
    BitVector plain(v);
    check(plain.getNumSet() == v.getNumSet());
    BinMemoryOutput out;
    check(v.write(out));
    BinMemoryInput in(out.data(), out.size());
    BlockBitVector back(0);
    check(back.read(in));
    check(back.isEqual(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    installHost().clearRecords();
    BinMemoryInput in(data + 1, static_cast<int64_t>(size - 1));
    const int first = data[0];
    for (int i = 0;; ++i) {
        const int64_t before = in.tell();
        bool ok = false;
        switch ((first + i) % 3) {
            case 0: {
                BitVector v(0);
                {
                    AllocationLimit limit(size);
                    ok = v.read(in);
                }
                if (!ok) {
                    check(v.lastIndex() == 31 && v.getNumSet() == 0);
                    break;
                }
                checkVector(v);
                AllocationLimit limit(size + kBlockArrayAllowance);
                roundTrip(v);
                break;
            }
            case 1: {
                AllocationLimit limit(size + kBlockArrayAllowance);
                BlockBitVector v(0);
                ok = v.read(in);
                if (!ok) {
                    check(v.getNumSet() == 0);
                    break;
                }
                roundTrip(v);
                break;
            }
            default: {
                AllocationLimit limit(size);
                BitVectorRecord record;
                ok = record.read(in);
                if (ok) checkVector(record.bits);
                break;
            }
        }
        if (!ok) break;
        check(in.tell() > before);
    }
    return 0;
}
