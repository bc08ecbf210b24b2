#pragma once
// The chunk-type table: the names by which the host application and its
// plug-ins agree on the 24-bit chunk types of their documents. Every name
// and its number is part of the file format. Names are case sensitive.

struct ChunkTypeEntry {
    const char* name;
    int type;
};

// Entries in the table.
constexpr int kChunkTypeCount = 256;

// The kChunkTypeCount entries, in the order the look-up table inserts them;
// the first is the file header ("lum", 0x4C554D).
const ChunkTypeEntry* chunkTypeEntries();
