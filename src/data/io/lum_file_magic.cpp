/*
 * Fills a string map from the static entries on first demand and answers names from it. The lock
 * is held across the whole fill, search or release, so no caller meets a half-built or deleted
 * table. The map borrows the name pointers, so the entries must outlive it.
 */
#include "data/io/lum_file_magic.h"

#include <mutex>

#include "data/io/chunk_type_table.h"
#include "data/io/nax_cstring_map.h"
#include "frame/query_context.h"

namespace {

// Size hint of the table: 1031 buckets for its 256 names.
constexpr int kTableSizeHint = 800;

std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

// The module-wide table; guarded by tableMutex().
NaxCStringMap<int>* gTable = nullptr;

NaxCStringMap<int>* buildTable() {
    auto* table = new NaxCStringMap<int>(kTableSizeHint);
    const ChunkTypeEntry* entries = chunkTypeEntries();
    for (int i = 0; i < kChunkTypeCount; ++i)
        table->insert(entries[i].name) = entries[i].type;
    return table;
}

}  // namespace

bool LumFileMagicImpl::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<ILumFileMagic*>(this),
                              ILumFileMagic::kInterfaceName);
}

int LumFileMagicImpl::lookup(const char* name) {
    std::lock_guard lock(tableMutex());
    if (!gTable) gTable = buildTable();
    // An absent and a null name both leave the map's lookup false, and so share the answer -1.
    int type = -1;
    return gTable->lookup(name, type) ? type : -1;
}

void LumFileMagicImpl::releaseTable() {
    std::lock_guard lock(tableMutex());
    delete gTable;
    gTable = nullptr;
}

LumFileMagicImpl& moduleFileMagic() {
    static LumFileMagicImpl* const magic = [] {
        auto* created = new LumFileMagicImpl;
        // This reference is never given back, so balanced addRef and release calls elsewhere
        // cannot end the object.
        created->addRef();
        return created;
    }();
    return *magic;
}

int lumChunkType(const char* name) {
    return moduleFileMagic().lookup(name);
}
