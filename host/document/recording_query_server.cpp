/*
 * Stores published tables in two places: a map holding the latest table under each name, and a
 * list that grows with each publish until takePublished empties it.
 */
#include "host/document/recording_query_server.h"

#include "frame/lum_cstring.h"
#include "frame/query_context.h"

bool RecordingQueryServer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxQueryServer*>(this),
                              INaxQueryServer::kInterfaceName);
}

void RecordingQueryServer::publish(const LumCString& name, const double* values, int count) {
    // Null values or a count of 0 or less give an empty table, which is still stored and listed.
    std::vector<double> table;
    if (values && count > 0) table.assign(values, values + count);
    // A std::string can't be built from null, so a null name becomes the empty key.
    const std::string key = name.c_str() ? name.c_str() : "";
    tables_[key] = table;
    recent_.emplace_back(key, table);
}

std::vector<double> RecordingQueryServer::table(const std::string& name) const {
    const auto found = tables_.find(name);
    return found == tables_.end() ? std::vector<double>() : found->second;
}

std::vector<std::pair<std::string, std::vector<double>>> RecordingQueryServer::takePublished() {
    std::vector<std::pair<std::string, std::vector<double>>> taken;
    // The swap hands over the list and leaves recent_ empty; tables_ is untouched, so table()
    // still answers.
    taken.swap(recent_);
    return taken;
}
