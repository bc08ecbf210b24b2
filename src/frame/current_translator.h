#pragma once
// The current translator: the one translator every translateMessage goes
// through. It is chosen on first use: the host's translator service is asked
// for this module's translator (by the module's component identifier); while
// the host has no such service the module uses its own NaxTrivialTranslator
// and looks for the service again on every call. Once the service has been
// asked, its choice stands for good. Choosing, replacing and reading the
// translator run under one lock, so translations may start on any thread.

#include "frame/iptr.h"
#include "host_api/inax_translator.h"

class NaxID;

// The identifier the translator service is asked with. The component hands
// over its identifier when the module is loaded; until then it is the null
// identifier.
void setTranslationComponentId(const NaxID& id);
NaxID translationComponentId();

// The current translator, chosen as described above; never empty. The
// answer holds its own reference, so a translator replaced meanwhile stays
// alive until the caller is done with it.
IPtr<INaxTranslator> currentTranslator();

// Makes `translator` current (null empties the choice); the module keeps a
// reference on it and drops the one on the previous translator.
void setCurrentTranslator(INaxTranslator* translator);

// Installs another translator, but only while the choice is still
// replaceable: once the host's service has supplied a translator, its choice
// is final and this does nothing.
void setTranslator(INaxTranslator* translator);

// Whether `translator` is the module's own translator, whose translation is
// the English message widened byte by byte.
bool isTrivialTranslator(INaxTranslator* translator);
