#pragma once
// ScanHandler::Simulator: the kernel's abstract source of scan lines, served
// one after another into a caller's LineBuffer (start begins a pass). The
// host-backed source is ScanLineSimulator_Complex0D.
//
// Operations in slot order.

namespace ScanHandler {

class LineBuffer;

class Simulator {
public:
    virtual ~Simulator() = default;                       // slot 0
    virtual bool start() { return false; }                // slot 1
    virtual bool nextLine(LineBuffer*) { return false; }  // slot 2
    virtual double tolerance() { return 0.001; }          // slot 3
};

}  // namespace ScanHandler
