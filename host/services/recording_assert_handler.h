#pragma once
// The stand-in host's assertion handler: records every failed assertion the
// module reports and lets the module carry on.

#include <mutex>
#include <string>
#include <vector>

#include "host_api/inax_assert_handler_cb.h"

class RecordingAssertHandler : public virtual INaxAssertHandlerCB {
public:
    struct Report {
        std::string expression;
        std::string file;
        int line = 0;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingAssertHandler"; }
    int assertFailed(const char* expression, const char* file, int line) override;

    std::vector<Report> reports() const;
    size_t count() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};
