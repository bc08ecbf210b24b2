#pragma once
// The stand-in host's disk-backed point object (INaxDiskObj): the points of
// a cloud kept in temporary files of their own and streamed in chunks. The
// files live in a new private directory (mkdtemp under the system's
// temporary directory): "header" (the magic "CODK", version 1, the point
// count and the normal count, four 32-bit little-endian words), "points"
// (three 32-bit floats per point) and, with normals, "normals" (the same).
// Every read and write is checked; the first failure puts the object in
// error (failed()), after which nothing is read or written. The directory
// and its files go with the object.
//
// Made by name ("INaxDiskObj", a new empty object per look-up) an object
// holds nothing until open makes its files; it then grows with every write
// (writes append at the cursors), finishWriting writes the header's counts,
// and close removes the files.

#include <cstdio>
#include <string>

#include "host_api/inax_disk_obj.h"

class StandInDiskObj : public virtual INaxDiskObj {
public:
    static constexpr const char kClassName[] = "StandInDiskObj";

    StandInDiskObj(const StandInDiskObj&) = delete;
    StandInDiskObj& operator=(const StandInDiskObj&) = delete;
    ~StandInDiskObj() override;

    // Writes points 1..n of `points` (and of `normals` when it holds as many
    // points; other normal counts are kept as given, in the file too) into
    // new temporary files. Null when they cannot be made or written.
    static StandInDiskObj* create(const RealPArray* points, const RealPArray* normals);
    // A new empty object (the host's factory for "INaxDiskObj").
    static INaxUnknown* createEmpty(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int pointCount() override { return points_; }
    int normalCount() override { return normals_; }
    bool seekPoints(int index) override;
    bool seekNormals(int index) override;
    bool readChunk(RealPArray* points, RealPArray* normals, int n) override;
    bool writeChunk(RealPArray* points, RealPArray* normals, int n) override;
    bool finishWriting() override;
    bool failed() override { return failed_; }
    bool open(int mode, int kind) override;
    void close() override;
    // The mode open was given (0 for an object made from arrays).
    int mode() const { return mode_; }

    // Every point (and normal, when there are as many) read back into the
    // arrays, emptied first; false in error.
    bool loadAll(RealPArray* points, RealPArray* normals);
    const std::string& directory() const { return directory_; }

private:
    StandInDiskObj() = default;
    bool fail();
    // A new private directory for the files; false when none can be made.
    bool makeDirectory();
    bool writeHeader();
    // n triples of `array` from point `first` (1-based) to `file` at the
    // 0-based position `at`.
    bool writeTriples(std::FILE* file, int at, const RealPArray* array, int first, int n);
    bool readTriples(std::FILE* file, int at, RealPArray* array, int n);

    std::string directory_;
    std::FILE* pointFile_ = nullptr;
    std::FILE* normalFile_ = nullptr;
    int points_ = 0;
    int normals_ = 0;
    int pointCursor_ = 0;
    int normalCursor_ = 0;
    bool failed_ = false;
    bool growing_ = false;  // opened for writing: writes extend the files
    int mode_ = 0;
};
