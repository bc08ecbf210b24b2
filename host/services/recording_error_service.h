#pragma once
// The stand-in host's error service: records every message it is asked to
// show (as UTF-8, with the kind it was given) and shows nothing.

#include <mutex>
#include <string>
#include <vector>

#include "host_api/inax_error_service.h"

class RecordingErrorService : public virtual INaxErrorService {
public:
    struct Message {
        std::string text;  // UTF-8
        int kind = 0;
        std::string extra;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingErrorService"; }
    int show(const LumWString& message, int* kind, const LumCString& extra) override;

    std::vector<Message> messages() const;
    size_t count() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};
