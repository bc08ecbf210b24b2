#pragma once
// The stand-in host's object builder ("INaxObjectBuilder", one shared
// object): commit adds a document object holding the point object
// (StandInPoints), mesh (StandInMesh) or ordered scan (StandInScanObject, a
// scan made by the name "INaxScan") given, with the name and phase given, to the document it is set
// on (the program's) and makes it the only active object; the document's undo step of the command
// then holds it. Without a document (command tests) the objects are kept by the builder. Every call
// is recorded ("create NAME", "setGeometry Points|Mesh|Scan|?", "setSourceId N", "addSource NAME
// FLAG", "commit NAME").

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/document/stand_in_doc_object.h"
#include "host/services/call_log.h"
#include "host_api/inax_object_builder.h"

class StandInDocument;

class StandInObjectBuilder : public virtual INaxObjectBuilder {
public:
    static constexpr const char kClassName[] = "StandInObjectBuilder";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setSourceId(int id) override;
    bool create(INaxUnknown* phase, const LumWString& name, int flag) override;
    bool setGeometry(INaxUnknown* geometry) override;
    INaxDocObject* commit(int flag) override;
    // The object setGeometry began (not yet in the document), or null.
    INaxDocObject* object() override;
    // Recorded only ("addSource NAME FLAG").
    void addSource(INaxDocObject* source, int flag) override;

    void setDocument(StandInDocument* document) { document_ = document; }
    // The objects committed without a document.
    const std::vector<IPtr<StandInDocObject>>& kept() const { return kept_; }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "builder"); }

private:
    StandInDocument* document_ = nullptr;
    bool created_ = false;
    std::string name_;
    IPtr<INaxUnknown> phase_;
    IPtr<StandInDocObject> pending_;  // made by setGeometry, dropped unless committed
    std::vector<IPtr<StandInDocObject>> kept_;
    CallRecord record_;
};
