#pragma once
// Atomic access to plain fields that are shared between threads only at
// times: the block records and counters of the memory manager and the block
// tables of paged arrays, which worker threads read while another worker may
// be adding a block. Every access that can meet a concurrent write goes
// through these; on common processors the loads and stores are ordinary
// moves.

#include <atomic>

template <class T>
inline T atomicLoadAcquire(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}

template <class T>
inline T atomicLoadRelaxed(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T>
inline void atomicStoreRelease(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

template <class T>
inline void atomicStoreRelaxed(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

template <class T>
inline T atomicAdd(T& field, T delta) {
    return std::atomic_ref<T>(field).fetch_add(delta, std::memory_order_acq_rel) + delta;
}
