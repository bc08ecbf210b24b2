/*
 * Serves the scan lines of a bound point set one by one, converted into the caller's buffer.
 * setInput must succeed before start, and start before the first nextLine, because start binds the
 * line utility, rewinds the counter and fixes the origin that the whole pass shares. Calling start
 * again begins a new pass over the same input.
 */
#include "grid/scan_line_simulator_complex0d.h"

#include "data/points/local_origin.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "grid/iscan_line_converter.h"
#include "grid/line_buffer.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"

ScanLineSimulator_Complex0D::~ScanLineSimulator_Complex0D() {
    if (ownsInput_ && input_) input_->release();
}

bool ScanLineSimulator_Complex0D::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScanLineSimulator_Complex0D*>(this),
                              IScanLineSimulator_Complex0D::kInterfaceName);
}

bool ScanLineSimulator_Complex0D::setInput(INaxUnknown* points, bool owns) {
    if (!points) return false;
    // An owned earlier input is released on replacement, as in the destructor; a null argument
    // returns before this and keeps it.
    if (ownsInput_ && input_) input_->release();
    input_ = points;
    ownsInput_ = owns;
    lines_ = newHostObject<IScanLineUtil>();
    return static_cast<bool>(lines_);
}

bool ScanLineSimulator_Complex0D::start() {
    if (!input_ || !lines_ || !lines_->bind(input_, nullptr)) return false;
    current_ = 0;
    // A zero normal has dot product 0 with any other, so the first line of a pass is never
    // flipped.
    previousNormal_[0] = previousNormal_[1] = previousNormal_[2] = 0;
    // One origin for the pass, from the input's live points.
    IComplex0D* set = QueryCast<IComplex0D>(input_).get();
    // The input may itself be the point set or an object that offers one through complexView.
    if (!set)
        if (INaxPoints* object = QueryCast<INaxPoints>(input_).get()) set = object->complexView();
    const NaxVector origin =
        set && set->points() ? localOrigin(*set->points(), set->exclusion()) : NaxVector();
    origin_[0] = origin.x;
    origin_[1] = origin.y;
    origin_[2] = origin.z;
    return true;
}

bool ScanLineSimulator_Complex0D::nextLine(ScanHandler::LineBuffer* buffer) {
    if (!input_ || !lines_ || !buffer) return false;
    // Lines are numbered from 1, so the counter moves before it is used.
    ++current_;
    if (current_ > lines_->lineCount()) return false;
    IPtr<IScanLine_Converter> converter = newHostObject<IScanLine_Converter>();
    if (!converter) return false;
    // The origin has to be in place before convert, which stores the points relative to it.
    buffer->setOrigin(origin_);
    converter->convert(lines_->line(current_), buffer, fitPlane_, fixViewDirection_,
                       computeSpacing_);
    if (fitPlane_) {
        if (ScanHandler::dot3(buffer->plane().normal, previousNormal_) < 0) buffer->flipPlane();
        // Remembered after a possible flip, so each line is compared with the orientation actually
        // handed out.
        ScanHandler::copy3(previousNormal_, buffer->plane().normal);
    }
    return true;
}

double ScanLineSimulator_Complex0D::tolerance() {
    return input_ && lines_ ? lines_->tolerance() : 0;
}
