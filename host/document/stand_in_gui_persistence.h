#pragma once
// The stand-in host's dialog persistence (INaxGuiPersistence, a new one per
// look-up): every control named is kept in the settings store ("IDataStore")
// under "<section>/<key>", as a bool, an int or a double; restore sets the
// dialog's controls from there (the default for a key not kept), save
// writes the controls' values back.

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_gui_persistence.h"

class StandInGuiPersistence : public virtual INaxGuiPersistence {
public:
    static constexpr const char kClassName[] = "StandInGuiPersistence";

    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void attach(IGuiDialogBuilder* dialog, const LumCString& section) override;
    void addBool(int id, const LumCString& key, bool fallback) override;
    void addInt(int id, const LumCString& key, int fallback) override;
    void addDouble(int id, const LumCString& key, double fallback) override;
    void restore() override;
    void save() override;

    // The settings key of a named control ("Merge Scans/Max Iterations").
    std::string keyOf(const std::string& key) const { return section_ + "/" + key; }

private:
    enum class Kind { Bool, Int, Double };
    struct Entry {
        int id;
        std::string key;
        Kind kind;
        double fallback;
    };
    void add(int id, const LumCString& key, Kind kind, double fallback);

    IPtr<IGuiDialogBuilder> dialog_;
    std::string section_;
    std::vector<Entry> entries_;
};
