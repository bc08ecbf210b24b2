/*
 * Carries a dialog's control values to and from the settings by pairing each control id with a
 * key. attach has to come first, since it chooses the dialog and section and drops earlier
 * entries; the add methods then fill entries_, and restore and save walk that list in the order
 * added. Each default is held as a double, with the entry's kind telling how to read it back.
 */
#include "host/document/stand_in_gui_persistence.h"

#include "frame/query_context.h"
#include "host_api/idata_store.h"

// iface is untyped, so it must receive the pointer already converted to INaxGuiPersistence; with
// virtual bases that address can differ from the object's own.
INaxUnknown* StandInGuiPersistence::create(void** iface) {
    auto* persistence = new StandInGuiPersistence;
    *iface = static_cast<INaxGuiPersistence*>(persistence);
    return persistence;
}

bool StandInGuiPersistence::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGuiPersistence*>(this),
                              INaxGuiPersistence::kInterfaceName);
}

void StandInGuiPersistence::attach(IGuiDialogBuilder* dialog, const LumCString& section) {
    dialog_ = dialog;
    // A std::string must not be built from a null pointer, so a null section becomes empty text;
    // add does the same for a null key.
    section_ = section.c_str() ? section.c_str() : "";
    entries_.clear();
}

// Duplicates are not filtered: when an id is added twice, restore sets the control twice and the
// later entry wins.
void StandInGuiPersistence::add(int id, const LumCString& key, Kind kind, double fallback) {
    entries_.push_back({id, key.c_str() ? key.c_str() : "", kind, fallback});
}

void StandInGuiPersistence::addBool(int id, const LumCString& key, bool fallback) {
    add(id, key, Kind::Bool, fallback ? 1.0 : 0.0);
}

void StandInGuiPersistence::addInt(int id, const LumCString& key, int fallback) {
    // A 32-bit int fits a double exactly, so the cast back in restore loses nothing.
    add(id, key, Kind::Int, fallback);
}

void StandInGuiPersistence::addDouble(int id, const LumCString& key, double fallback) {
    add(id, key, Kind::Double, fallback);
}

void StandInGuiPersistence::restore() {
    SPtr<IDataStore> settings;
    if (!dialog_) return;
    for (const Entry& e : entries_) {
        const std::string key = keyOf(e.key);
        // Starts false for each entry, so a null store leads to the fallback. The flag decides,
        // not the value: a kept 0 or false is shown as it is and not mistaken for a missing key.
        bool found = false;
        switch (e.kind) {
            case Kind::Bool: {
                const bool on = settings ? settings->getBool(key.c_str(), &found) : false;
                dialog_->setBool(e.id, found ? on : e.fallback != 0.0);
                break;
            }
            case Kind::Int: {
                const int value = settings ? settings->getInt(key.c_str(), &found) : 0;
                dialog_->setInt(e.id, found ? value : static_cast<int>(e.fallback));
                break;
            }
            case Kind::Double: {
                const double value = settings ? settings->getDouble(key.c_str(), &found) : 0.0;
                dialog_->setDouble(e.id, found ? value : e.fallback, 0);
                break;
            }
        }
    }
}

void StandInGuiPersistence::save() {
    SPtr<IDataStore> settings;
    if (!dialog_ || !settings) return;
    for (const Entry& e : entries_) {
        const std::string key = keyOf(e.key);
        switch (e.kind) {
            case Kind::Bool:
                settings->setBool(0, key.c_str(), dialog_->getBool(e.id));
                break;
            case Kind::Int:
                settings->setInt(0, key.c_str(), dialog_->getInt(e.id));
                break;
            case Kind::Double:
                settings->setDouble(0, key.c_str(), dialog_->getDouble(e.id));
                break;
        }
    }
}
