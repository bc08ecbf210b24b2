/*
 * Lets commands find, activate and remove objects, in one of two modes. With a document attached,
 * lookups and changes go to it; without one, the lookups use the active object and the object list
 * set by hand, and removal is only recorded. Activations and removals are recorded before the mode
 * is looked at, so the record reads the same in both.
 */
#include "host/document/stand_in_doc_access.h"

#include "frame/query_context.h"
#include "host/document/stand_in_document.h"

bool StandInDoc::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDoc*>(this), INaxDoc::kInterfaceName);
}

INaxDocObject* StandInDoc::activeObject(int, int) {
    if (document_) return document_->current();
    return active_;
}

INaxDocObject* StandInDoc::modelObject(INaxUnknown* model) {
    if (!model) return nullptr;
    if (document_) {
        // The document may answer null for an index, so each object is tested before it is asked.
        for (int i = 0; i < document_->objectCount(); ++i)
            if (StandInDocObject* object = document_->object(i); object && object->holds(model))
                return object;
        return nullptr;
    }
    for (StandInDocObject* object : objects_)
        if (object->holds(model)) return object;
    return nullptr;
}

std::vector<StandInDocObject*> StandInDoc::objects() const {
    if (!document_) return objects_;
    std::vector<StandInDocObject*> all;
    for (int i = 0; i < document_->objectCount(); ++i)
        if (StandInDocObject* object = document_->object(i)) all.push_back(object);
    return all;
}

INaxObjectIter* StandInDoc::objects(int, int, int, int) {
    const std::vector<StandInDocObject*> own = objects();
    // One iterator serves every call: a new call resets the walk handed out earlier, so finish one
    // walk before starting another.
    walk_->reset(std::vector<INaxDocObject*>(own.begin(), own.end()));
    return walk_.get();
}

void StandInDoc::activate(INaxDocObject* object) {
    // The cast gives null for a null object or one of another class; such a call is recorded with
    // "?" for the name.
    auto* own = dynamic_cast<StandInDocObject*>(object);
    record_.add("activate " + (own ? own->name() : std::string("?")));
    if (!document_) {
        active_ = object;
        return;
    }
    // With a document, a foreign or null object leaves the active objects as they were; without
    // one, it is stored as given.
    if (own) document_->setActive({own});
}

void StandInDoc::addActive(INaxDocObject* object) {
    auto* own = dynamic_cast<StandInDocObject*>(object);
    record_.add("addActive " + (own ? own->name() : std::string("?")));
    if (!document_ || !own) return;
    // The list is copied, extended and set as a whole: with A and B active, adding C sets A, B, C.
    std::vector<StandInDocObject*> active = document_->active();
    active.push_back(own);
    document_->setActive(active);
}

bool StandInObjectRemover::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxObjectRemover*>(this),
                              INaxObjectRemover::kInterfaceName);
}

void StandInObjectRemover::remove(INaxDocObject* object, int flag1, int flag2) {
    auto* own = dynamic_cast<StandInDocObject*>(object);
    record_.add("remove " + (own ? own->name() : std::string("?")) + " " + std::to_string(flag1) +
                " " + std::to_string(flag2));
    if (document_ && own) document_->remove(own);
}
