#pragma once
// The host's memory manager, looked up once ("INaxMManager").

namespace NaxMM {

class INaxMManager;

// The host's memory manager, or null when the host offered none at the first
// call; the look-up is made once and its result kept for the life of the
// module (a test host can make it forget through the module seam).
INaxMManager* manager();

}  // namespace NaxMM
