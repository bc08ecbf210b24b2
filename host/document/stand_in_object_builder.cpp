#include "host/document/stand_in_object_builder.h"

#include "frame/query_context.h"
#include "host/document/stand_in_doc_object.h"
#include "host/document/stand_in_document.h"

namespace {

template <class T>
T* asClass(INaxUnknown* object) {
    void* found = nullptr;
    if (!object || !object->queryInterface(T::kClassName, &found, false)) return nullptr;
    return static_cast<T*>(found);
}

}  // namespace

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
    phase_ = phase;
    geometry_.release();
    created_ = true;
    return true;
}

bool StandInObjectBuilder::setGeometry(INaxUnknown* geometry) {
    const char* kind = asClass<StandInPoints>(geometry)       ? "Points"
                       : asClass<StandInMesh>(geometry)       ? "Mesh"
                       : asClass<StandInScanObject>(geometry) ? "Scan"
                                                              : "?";
    record_.add(std::string("setGeometry ") + kind);
    geometry_ = geometry;
    return *kind != '?';
}

INaxDocObject* StandInObjectBuilder::commit(int) {
    record_.add("commit " + name_);
    if (!created_) return nullptr;
    created_ = false;
    StandInPoints* points = asClass<StandInPoints>(geometry_.get());
    StandInMesh* mesh = asClass<StandInMesh>(geometry_.get());
    StandInScanObject* scan = asClass<StandInScanObject>(geometry_.get());
    if (!points && !mesh && !scan) return nullptr;
    StandInDocObject* object = nullptr;
    if (document_) {
        object = points ? document_->add(name_, points)
                 : mesh ? document_->add(name_, mesh)
                        : document_->add(name_, scan);
        document_->setActive({object});
    } else {
        kept_.emplace_back(points ? new StandInDocObject(name_, points)
                           : mesh ? new StandInDocObject(name_, mesh)
                                  : new StandInDocObject(name_, scan));
        object = kept_.back().get();
    }
    if (phase_) object->setObjectPhase(phase_.get());
    geometry_.release();
    phase_.release();
    return object;
}
