#pragma once
// The stand-in host's query server (INaxQueryServer): keeps every table
// published, by name, and the names in the order published since the last
// takePublished, so that the program can print what a command published.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host_api/inax_query_server.h"

class RecordingQueryServer : public virtual INaxQueryServer {
public:
    static constexpr const char kClassName[] = "RecordingQueryServer";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void publish(const LumCString& name, const double* values, int count) override;

    // The table last published under the name (empty when none).
    std::vector<double> table(const std::string& name) const;
    // The tables published since the last call, in order; forgets them.
    std::vector<std::pair<std::string, std::vector<double>>> takePublished();

private:
    std::map<std::string, std::vector<double>> tables_;
    std::vector<std::pair<std::string, std::vector<double>>> recent_;
};
