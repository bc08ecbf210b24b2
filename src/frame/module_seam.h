#pragma once
// Module-internal seam, never exported: installs the host hook (the
// component's attach does this once in a real host; tests install and clear
// it), and lets once-per-process look-ups register a reset so that one test
// cannot leave cached host objects behind for the next.

class INaxHostHook;

namespace module_seam {

// Stores the hook; every later look-up, creation and count goes through it.
void setHostHook(INaxHostHook* hook);

// Removes the hook (tests only; a real host keeps it for the module's life).
void clearHostHook();

// Registers a function that forgets a cached look-up. Registering the same
// function twice keeps one entry.
void registerReset(void (*reset)());

// Runs every registered reset, newest first.
void resetCachedLookups();

}  // namespace module_seam
