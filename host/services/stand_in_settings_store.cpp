/*
 * Keeps settings as variants in a map and converts them to the kind a getter asks for. A setter
 * stores the value first and then calls the key's receivers, so a receiver that reads the key back
 * finds a stored value. One mutex guards the maps; receivers are called from a copied list with
 * the mutex free, so they may call the store again. Change notices are counted apart from the
 * setters' calls.
 */
#include "host/services/stand_in_settings_store.h"

#include <algorithm>

#include "frame/query_context.h"

namespace {

// A null key and an empty key share one entry.
std::string keyOf(const char* key) {
    return key ? key : "";
}

double asDouble(const std::variant<bool, int, double, std::u16string>& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    if (const int* i = std::get_if<int>(&value)) return *i;
    if (const double* d = std::get_if<double>(&value)) return *d;
    return LumWString(std::get<std::u16string>(value).c_str()).toDouble();
}

}  // namespace

bool StandInSettingsStore::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IDataStore*>(this),
                              IDataStore::kInterfaceName);
}

// Copies the value out under the lock, so the caller can convert it unlocked. A missing key leaves
// *value as it was.
bool StandInSettingsStore::lookUp(const char* key, Value* value) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(keyOf(key));
    if (it == values_.end()) return false;
    *value = it->second;
    return true;
}

// Replaces the old value together with its kind: an int set over a string leaves an int.
void StandInSettingsStore::store(const char* key, const Value& value) {
    std::lock_guard lock(mutex_);
    values_[keyOf(key)] = value;
}

// The copy holds its own pointers, so a receiver removed while a round of calls is under way stays
// alive and is still called in that round.
std::vector<IPtr<INaxDataReceiver>> StandInSettingsStore::receiversOf(const char* key) const {
    std::lock_guard lock(mutex_);
    auto it = receivers_.find(keyOf(key));
    return it == receivers_.end() ? std::vector<IPtr<INaxDataReceiver>>{} : it->second;
}

bool StandInSettingsStore::hasKey(const char* key) {
    Value value;
    return lookUp(key, &value);
}

bool StandInSettingsStore::getBool(const char* key, bool* found) {
    Value value;
    const bool present = lookUp(key, &value);
    if (found) *found = present;
    // Anything but zero counts as true, so a stored 0.5 reads as true.
    return present && asDouble(value) != 0.0;
}

int StandInSettingsStore::getInt(const char* key, bool* found) {
    Value value;
    const bool present = lookUp(key, &value);
    if (found) *found = present;
    if (!present) return 0;
    const double d = asDouble(value);
    // Converting a double outside int's range is undefined, so both ends are clamped first: 3e9
    // gives 2147483647. Inside the range the fraction is cut off, 2.9 giving 2 and -2.9 giving -2.
    return d >= 2147483647.0    ? 2147483647
           : d <= -2147483648.0 ? -2147483647 - 1
                                : static_cast<int>(d);
}

LumWString StandInSettingsStore::getString(const char* key, bool* found) {
    Value value;
    const bool present = lookUp(key, &value);
    if (found) *found = present;
    if (!present) return LumWString::copyOf(u"");
    if (const std::u16string* text = std::get_if<std::u16string>(&value))
        return LumWString::copyOf(text->c_str());
    if (const int* i = std::get_if<int>(&value)) return LumWString(*i);
    // A bool reads as the text of 1 or 0, in line with its numeric value.
    if (const bool* b = std::get_if<bool>(&value)) return LumWString(*b ? 1 : 0);
    return LumWString(std::get<double>(value));
}

double StandInSettingsStore::getDouble(const char* key, bool* found) {
    Value value;
    const bool present = lookUp(key, &value);
    if (found) *found = present;
    return present ? asDouble(value) : 0.0;
}

// The source number is not used by this or the other setters; receivers get the key and the value
// in the kind that was set.
void StandInSettingsStore::setBool(int, const char* key, bool value) {
    store(key, value);
    for (auto& receiver : receiversOf(key))
        receiver->onBool(key, value);
}

void StandInSettingsStore::setInt(int, const char* key, int value) {
    store(key, value);
    for (auto& receiver : receiversOf(key))
        receiver->onInt(key, value);
}

void StandInSettingsStore::setString(int, const char* key, const LumWString& value) {
    store(key, std::u16string(value.text()));
    for (auto& receiver : receiversOf(key))
        receiver->onString(key, &value);
}

void StandInSettingsStore::setDouble(int, const char* key, double value) {
    store(key, value);
    for (auto& receiver : receiversOf(key))
        receiver->onDouble(key, value);
}

// Changes no value: it counts the notice, records it with its source and calls onChanged on the
// key's receivers. The inner block must end before receiversOf, which locks the same non-recursive
// mutex.
void StandInSettingsStore::notifyChanged(int source, const char* key) {
    {
        std::lock_guard lock(mutex_);
        ++notices_[keyOf(key)];
    }
    noticesRecord_.add("notice " + std::to_string(source) + " " + keyOf(key));
    for (auto& receiver : receiversOf(key))
        receiver->onChanged(key);
}

// A receiver added twice under one key is kept twice and called twice; a null one is ignored.
void StandInSettingsStore::addReceiver(const char* key, INaxDataReceiver* receiver) {
    if (!receiver) return;
    IPtr<INaxDataReceiver> held(receiver);
    std::lock_guard lock(mutex_);
    receivers_[keyOf(key)].push_back(held);
}

void StandInSettingsStore::removeReceiver(const char* key, INaxDataReceiver* receiver) {
    // Locals are destroyed in reverse order, so this must stay declared before the lock: the mutex
    // is then free when the last reference to a receiver goes.
    std::vector<IPtr<INaxDataReceiver>> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto it = receivers_.find(keyOf(key));
    if (it == receivers_.end()) return;
    auto& list = it->second;
    for (auto entry = list.begin(); entry != list.end();) {
        // Drops every registration of this receiver under the key, duplicates included; other keys
        // keep theirs.
        if (entry->get() == receiver) {
            dropped.push_back(*entry);
            entry = list.erase(entry);
        } else {
            ++entry;
        }
    }
}

// Goes through setString, so the key's receivers are told as well.
void StandInSettingsStore::setText(const char* key, const char* utf8) {
    setString(0, key, LumWString::fromUtf8(utf8));
}

int StandInSettingsStore::receiverCount(const char* key) const {
    std::lock_guard lock(mutex_);
    auto it = receivers_.find(keyOf(key));
    return it == receivers_.end() ? 0 : static_cast<int>(it->second.size());
}

int StandInSettingsStore::noticeCount(const char* key) const {
    std::lock_guard lock(mutex_);
    auto it = notices_.find(keyOf(key));
    return it == notices_.end() ? 0 : it->second;
}
