#pragma once
// The stand-in host's settings store: values of any of four kinds under
// slash-separated keys, and change notices to the receivers registered for
// a key. An unset key answers false, 0, 0.0 or an empty string.

#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "frame/iptr.h"
#include "host/services/call_log.h"
#include "host_api/idata_store.h"
#include "host_api/inax_data_receiver.h"

class StandInSettingsStore : public virtual IDataStore {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInSettingsStore"; }

    bool hasKey(const char* key) override;
    bool getBool(const char* key, bool* found) override;
    int getInt(const char* key, bool* found) override;
    LumWString getString(const char* key, bool* found) override;
    double getDouble(const char* key, bool* found) override;
    void setBool(int source, const char* key, bool value) override;
    void setInt(int source, const char* key, int value) override;
    void setString(int source, const char* key, const LumWString& value) override;
    void setDouble(int source, const char* key, double value) override;
    void notifyChanged(int source, const char* key) override;
    void addReceiver(const char* key, INaxDataReceiver* receiver) override;
    void removeReceiver(const char* key, INaxDataReceiver* receiver) override;

    // Convenience for tests and the program: a string value from UTF-8.
    void setText(const char* key, const char* utf8);
    // Registrations for a key.
    int receiverCount(const char* key) const;
    // The change notices sent for a key (notifyChanged), counted whether or
    // not a receiver is registered ("Document/ModelInfo" after a command's
    // change).
    int noticeCount(const char* key) const;
    // Copies every notice from now on into `log` as "settings notice SOURCE
    // KEY" (none: null).
    void copyNoticesInto(CallLog* log) { noticesRecord_.copyInto(log, "settings"); }

private:
    using Value = std::variant<bool, int, double, std::u16string>;

    bool lookUp(const char* key, Value* value) const;
    void store(const char* key, const Value& value);
    std::vector<IPtr<INaxDataReceiver>> receiversOf(const char* key) const;

    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::vector<IPtr<INaxDataReceiver>>> receivers_;
    std::map<std::string, int> notices_;
    CallRecord noticesRecord_;
};
