#pragma once
// The stand-in host's disk-backed point object (INaxDiskObj): the points of
// a cloud kept in temporary files of their own and streamed in chunks. The
// files live in a new private folder "cloudops-disk-XXXXXX" under the
// system's temporary directory (a ScratchFolder, so that a program ended by
// a second Ctrl+C or by a lack of memory removes it too): "part-1", the
// header (the magic "CODK", version 1, the point count and the normal
// count, four 32-bit little-endian words), "part-2", the points (three
// 32-bit floats per point) and, with normals, "part-3" (the same). Every
// read and write is checked; the first failure puts the object in error
// (failed()), after which nothing is read or written. The folder and its
// files go with the object.
//
// The floats are positions relative to the object's origin, kept in double
// (origin()): the centre of the points' box, snapped to a multiple of a
// power of two at least twice the box's longest side. A float holds a
// position far from 0 only to a coarse step (half a metre at 6,000 km); so
// relative to the object's own middle it keeps the precision of the
// object's size wherever the object sits, while a cloud around 0 keeps the
// origin 0 and the very floats of its positions. The chunks read and written
// are in those relative positions; whoever takes positions out of the
// object adds the origin back.
//
// Made by name ("INaxDiskObj", a new empty object per look-up) an object
// holds nothing until open makes its files; it then grows with every write
// (writes append at the cursors), finishWriting writes the header's counts,
// and close removes the files.

#include <cstdio>
#include <string>

#include "host/io/scratch_folder.h"
#include "host_api/inax_disk_obj.h"

class StandInDiskObj : public virtual INaxDiskObj {
public:
    static constexpr const char kClassName[] = "StandInDiskObj";

    StandInDiskObj(const StandInDiskObj&) = delete;
    StandInDiskObj& operator=(const StandInDiskObj&) = delete;
    ~StandInDiskObj() override;

    // Writes points 1..n of `points` (relative to their origin) and of
    // `normals` (when it holds as many points; other normal counts are kept
    // as given, in the file too) into new temporary files. Null when they
    // cannot be made or written.
    static StandInDiskObj* create(const RealPArray* points, const RealPArray* normals);
    // The origin of create's points for a box from `low` to `high` (see the
    // file comment).
    static void originOf(const double* low, const double* high, double* origin);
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

    // Every point (relative to the origin) and normal (when there are as
    // many) read back into the arrays, emptied first; false in error.
    bool loadAll(RealPArray* points, RealPArray* normals);
    // The origin of the positions held (0 for an object made by open).
    const double* origin() const { return origin_; }
    const std::string& directory() const { return folder_.path(); }
    // The file of the positions ("" without one).
    const std::string& pointsPath() const { return pointsPath_; }

private:
    StandInDiskObj() = default;
    bool fail();
    // A new private folder for the files; false when none can be made.
    bool makeDirectory();
    bool writeHeader();
    // n triples of `array` from point `first` (1-based) to `file` at the
    // 0-based position `at`, less `origin` when given.
    bool writeTriples(std::FILE* file, int at, const RealPArray* array, int first, int n,
                      const double* origin = nullptr);
    bool readTriples(std::FILE* file, int at, RealPArray* array, int n);

    ScratchFolder folder_;
    std::string headerPath_, pointsPath_, normalsPath_;
    double origin_[3] = {0.0, 0.0, 0.0};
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
