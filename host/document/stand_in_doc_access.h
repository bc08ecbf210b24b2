#pragma once
// The stand-in host's document services for commands: the document itself
// ("INaxDoc": its active object and the object holding a model) and the object remover
// ("INaxObjectRemover"). Both work on the StandInDocument they are given
// (the program's; none in command tests, where a test sets the active
// object and the remover only records). remove is recorded ("remove NAME
// 1 1").

#include <string>
#include <vector>

#include "host/document/stand_in_command_state.h"
#include "host/services/call_log.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_object_remover.h"

class StandInDocObject;
class StandInDocument;

class StandInDoc : public virtual INaxDoc {
public:
    static constexpr const char kClassName[] = "StandInDoc";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The document's current object; without a document the one set.
    INaxDocObject* activeObject(int a, int b) override;
    // The document's object holding the model; without a document, one of
    // the objects added (addObject).
    INaxDocObject* modelObject(INaxUnknown* model) override;
    // The document's active objects become that one; without a document
    // it becomes the one set. Recorded ("activate NAME").
    void activate(INaxDocObject* object) override;
    // Joins the document's active objects. Recorded ("addActive NAME").
    void addActive(INaxDocObject* object) override;
    // Walks objects() below, whatever the arguments.
    INaxObjectIter* objects(int kind, int a, int b, int c) override;
    std::vector<std::string> calls() const { return record_.calls(); }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "doc"); }

    void setDocument(StandInDocument* document) { document_ = document; }
    void setActive(INaxDocObject* object) { active_ = object; }
    // An object modelObject looks in when there is no document (borrowed).
    void addObject(StandInDocObject* object) { objects_.push_back(object); }
    // The document's objects in order; without a document the objects
    // added.
    std::vector<StandInDocObject*> objects() const;

private:
    StandInDocument* document_ = nullptr;
    INaxDocObject* active_ = nullptr;
    std::vector<StandInDocObject*> objects_;
    IPtr<StandInObjectIter> walk_{new StandInObjectIter};
    CallRecord record_;
};

class StandInObjectRemover : public virtual INaxObjectRemover {
public:
    static constexpr const char kClassName[] = "StandInObjectRemover";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Takes the object out of the document (when it is one of its own).
    void remove(INaxDocObject* object, int flag1, int flag2) override;
    // Recorded only ("commit"): the document is up to date after each
    // removal.
    void commit() override { record_.add("commit"); }

    void setDocument(StandInDocument* document) { document_ = document; }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "remover CALL".
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "remover"); }

private:
    StandInDocument* document_ = nullptr;
    CallRecord record_;
};
