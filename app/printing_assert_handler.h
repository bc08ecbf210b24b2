#pragma once
// The program's assertion handler: each failed assertion of the module or
// the host's own code is one warning line on standard error ("cloudops:
// warning: assertion 'wpi' failed at gensamplecmd:120"), and the work goes
// on, as the module expects of its host. An assertion that fails again at
// the same place is counted, not printed again.

#include <mutex>
#include <set>
#include <string>

#include "host_api/inax_assert_handler_cb.h"

class PrintingAssertHandler : public virtual INaxAssertHandlerCB {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "PrintingAssertHandler"; }
    int assertFailed(const char* expression, const char* file, int line) override;

    // Failed assertions seen, repeats included.
    int count() const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> printed_;
    int count_ = 0;
};
