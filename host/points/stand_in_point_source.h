#pragma once
// The stand-in host's point source (INaxPointSource): a binary file of
// points ordered along one axis, read in runs, which a sweep tool samples
// chunk by chunk and then replaces with the kept points.
//
// The file: a 16-byte header of four 32-bit little-endian words, the magic
// "COPS", the version 1, the point count and the mode; then one record per
// point: three 32-bit floats (x, y, z) and, with mode bit 4, three more
// (the normal). Mode bits: 2, the flag: the points were ordered along an
// axis by the host; 4, normals follow the positions. Other bits must be 0.
// A file whose size is not the header plus count records is refused.
//
// takeDiskObject writes the disk object's points into a new file beside the
// source's and renames it into place, so the source never holds half a
// result; the source then delivers those points from point 0.

#include <cstdio>
#include <string>

#include "host_api/inax_point_source.h"

class RealPArray;

class StandInPointSource : public virtual INaxPointSource {
public:
    static constexpr const char kClassName[] = "StandInPointSource";
    static constexpr int kFlag = 2;
    static constexpr int kNormals = 4;

    StandInPointSource(const StandInPointSource&) = delete;
    StandInPointSource& operator=(const StandInPointSource&) = delete;
    ~StandInPointSource() override;

    // Writes points 1..n of `positions` (and of `normals`, when given and as
    // long) to `path` in the form above; false, with a reason, when it
    // cannot.
    static bool write(const std::string& path, const RealPArray& positions,
                      const RealPArray* normals, bool flag, std::string& error);
    // Opens a source file; null, with its name, position and reason, when it
    // cannot be read or is malformed.
    static StandInPointSource* open(const std::string& path, std::string& error);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int pointCount() override { return count_; }
    bool flag() override { return (mode_ & kFlag) != 0; }
    bool hasNormals() override { return (mode_ & kNormals) != 0; }
    bool seek(int index) override;
    bool read(RealPArray* positions, RealPArray* normals, int n) override;
    bool takeDiskObject(INaxDiskObj* disk) override;

private:
    StandInPointSource() = default;
    // Reads the header of the open file and checks its size.
    bool load(std::string& error);
    int recordFloats() const { return (mode_ & kNormals) ? 6 : 3; }

    std::string path_;
    std::FILE* file_ = nullptr;
    int count_ = 0;
    int mode_ = 0;
    int cursor_ = 0;
};
