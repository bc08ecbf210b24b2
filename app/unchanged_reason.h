#pragma once
// What the program says of a module command that ran and left every object
// as it was: nothing to do is no failure (the script goes on and a later
// save writes the objects as they are), and the step line says why, in the
// words of the command's values ("no hole of at most 100 boundary
// edges"). Commands that only report or show something (Scan Info, Display
// Normals, ...) get no such note: changing nothing is what they do.
//
// It also names the dialogs whose work is done by their Apply button: a
// dialog line that ends with OK before any Apply=press does nothing there,
// and the program refuses it rather than report a run that did no work.

#include <string>

#include "app/script_program.h"

class StandInDialog;

// The note for the step line ("" for a command that only reports):
// "nothing changed", with the command's reason where the program knows it. The
// values come from the line, else from the dialog as the command left it
// (null: none).
std::string unchangedReason(const ScriptStep& step, StandInDialog* dialog);

// Whether the dialog line's command does its work in Apply only, and the
// line presses no Apply before its OK (a line ending with Cancel=press
// presses no OK).
bool okBeforeAnyApply(const ScriptStep& step);
