/*
 * Builds a document object in steps: create sets the name and phase, setGeometry makes the pending
 * object, and commit hands it over. The steps share name_, phase_, pending_ and created_, and
 * created_ is what allows setGeometry to make anything. The steps are logged before their outcome
 * is known, so failed ones appear in the record too.
 */
#include "host/document/stand_in_object_builder.h"

#include "frame/query_context.h"
#include "host/document/stand_in_doc_object.h"
#include "host/document/stand_in_document.h"

bool StandInObjectBuilder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxObjectBuilder*>(this),
                              INaxObjectBuilder::kInterfaceName);
}

void StandInObjectBuilder::setSourceId(int id) {
    record_.add("setSourceId " + std::to_string(id));
}

bool StandInObjectBuilder::create(INaxUnknown* phase, const LumWString& name, int) {
    name_ = name.utf8();
    record_.add("create " + name_);
    // An object begun and never committed goes.
    pending_.release();
    phase_ = phase;
    created_ = true;
    return true;
}

bool StandInObjectBuilder::setGeometry(INaxUnknown* geometry) {
    StandInPoints* points = asClass<StandInPoints>(geometry);
    StandInMesh* mesh = asClass<StandInMesh>(geometry);
    StandInScanObject* scan = asClass<StandInScanObject>(geometry);
    const char* kind = points ? "Points" : mesh ? "Mesh" : scan ? "Scan" : "?";
    record_.add(std::string("setGeometry ") + kind);
    // The previous pending object goes even if this call then fails, so a second setGeometry
    // replaces the first and an unknown kind leaves nothing to commit.
    pending_.release();
    if (!created_) return false;
    if (points) pending_ = new StandInDocObject(name_, points);
    if (mesh) pending_ = new StandInDocObject(name_, mesh);
    if (scan) pending_ = new StandInDocObject(name_, scan);
    if (pending_ && phase_) pending_->setObjectPhase(phase_.get());
    return static_cast<bool>(pending_);
}

INaxDocObject* StandInObjectBuilder::object() {
    return pending_.get();
}

// The source is only logged, by name or as "?" when it is null or foreign; the pending object is
// not changed.
void StandInObjectBuilder::addSource(INaxDocObject* source, int flag) {
    auto* own = dynamic_cast<StandInDocObject*>(source);
    record_.add("addSource " + (own ? own->name() : std::string("?")) + " " + std::to_string(flag));
}

INaxDocObject* StandInObjectBuilder::commit(int) {
    record_.add("commit " + name_);
    // This second reference keeps the object alive once pending_ lets go of it below.
    IPtr<StandInDocObject> object = pending_;
    pending_.release();
    phase_.release();
    // A commit without geometry answers null and leaves created_ set, so setGeometry still works
    // afterwards; the phase is already dropped by then. A successful commit clears created_, and
    // the next object needs a new create.
    if (!created_ || !object) return nullptr;
    created_ = false;
    if (document_) {
        document_->adopt(object.get());
        document_->setActive({object.get()});
    } else {
        kept_.push_back(object);
    }
    return object.get();
}
