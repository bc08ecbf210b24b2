#pragma once
// The program's own verbs on point objects: `smooth` (the module's point
// smoother on every active object, one undo step for the whole verb) and
// `measure` (each active object's noise level and crease angle). Both refuse
// an object that is no point object (an ordered scan, a mesh) before
// anything is done. `smooth` passes over point objects that hold no points
// (objects that all hold none have nothing to do: no_points_rule.h);
// `measure` refuses them, having no points to measure.

#include <ostream>
#include <string>

#include "app/script_program.h"

class StandInDocument;
class TerminalProgress;

// Smooths the active objects: each object's selected points, or all its live
// points when none is selected. Ctrl+C takes the whole verb back
// (*interrupted). False with a one-line reason.
bool runSmooth(StandInDocument& document, TerminalProgress& progress, const ScriptStep& step,
               std::ostream& out, std::string& reason, bool* interrupted);

// Prints "NAME: noise N, crease angle A degrees" for every active object.
bool runMeasure(StandInDocument& document, std::ostream& out, std::string& reason);
