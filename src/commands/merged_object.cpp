/*
 * Gives commands that combine objects a numbered name, a way to take back an earlier result and a
 * position array of fitting precision. Reading the number and moving it on are separate steps:
 * mergedObjectName leaves the counter alone, so repeated calls give the same name until
 * advanceMergedObjectCounter runs. Objects are counted from 1.
 */
#include "commands/merged_object.h"

#include <string>

#include "commands/command_frame.h"
#include "data/points/typed_p_arrays.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/translate_message.h"
#include "host_api/icounter_store.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"

NamedCounter* mergedObjectCounter() {
    SPtr<ICounterStore> store;
    return store ? store->counter(LumCString::borrowed("MergedObjectNumber")) : nullptr;
}

LumWString mergedObjectName() {
    NamedCounter* counter = mergedObjectCounter();
    const LumWString number =
        LumWString::fromUtf8(std::to_string(counter ? counter->value() : 1).c_str());
    LumWString name;
    return translateMessage(name, "Merged Points %1", &number);
}

void advanceMergedObjectCounter() {
    if (NamedCounter* counter = mergedObjectCounter()) counter->advance();
}

void removeCurrentResult(CompBaseCmdInt& command) {
    INaxDocObject* result = command.currentObject();
    if (!result) return;
    // The command lets go of the object before the document removes it, so its list does not keep
    // a removed object. This step happens even without a remover.
    command.dropObject(result);
    SPtr<INaxObjectRemover> remover;
    if (remover) remover->remove(result, 1, 0);
}

void reactivateObjects(CompBaseCmdInt& command) {
    SPtr<INaxDoc> doc;
    if (!doc) return;
    for (int i = 1; i <= command.objectCount(); ++i) {
        // The first call replaces the active set, so it has to precede the additions. A command
        // with no objects leaves the set as it was.
        if (i == 1)
            doc->activate(command.object(i));
        else
            doc->addActive(command.object(i));
    }
}

bool anySourceInDoubles(CompBaseCmdInt& command) {
    for (int i = 1; i <= command.objectCount(); ++i) {
        INaxDocObject* o = command.object(i);
        // One source in doubles decides for the whole result. An object that is neither a scan nor
        // a point set has no say.
        if (INaxScan* scan = iNaxScan(o)) {
            if (holdsDoubles(scan->points())) return true;
        } else if (INaxPoints* points = iNaxPoints(o); points && points->isDoublePrecision()) {
            return true;
        }
    }
    return false;
}

RealPArray* newResultPositions(CompBaseCmdInt& command) {
    return newPositionArray(anySourceInDoubles(command), 16);
}
