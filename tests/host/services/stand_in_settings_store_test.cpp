/*
 * Checks a settings store that keeps values under text keys and passes each change on to the
 * receivers registered for that key. The first test reads absent keys, then writes values and
 * reads them back, once as another type. The second registers one receiver under two keys and
 * compares the log of its calls, in order, with the changes made; after removal the log must stop
 * growing.
 */
#include "host/services/stand_in_settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "runtime/lum_data_receiver.h"
#include "support/host_fixture.h"

namespace {

// Writes each call down as one line of text, so that a single comparison covers key, value, kind
// of call and order. A change without a value is marked with "!".
class RecordingReceiver : public LumDataReceiver {
public:
    void onInt(const char* key, int value) override {
        seen.push_back(std::string(key) + "=" + std::to_string(value));
    }
    void onDouble(const char* key, double value) override {
        // std::to_string prints six decimals, so 2.5 is logged as 2.500000.
        seen.push_back(std::string(key) + "=" + std::to_string(value));
    }
    void onString(const char* key, const LumWString* value) override {
        seen.push_back(std::string(key) + "=" + value->utf8());
    }
    void onChanged(const char* key) override { seen.push_back(std::string(key) + "!"); }
    std::vector<std::string> seen;
};

using SettingsStoreTest = HostTest;

TEST_F(SettingsStoreTest, ValuesByKey) {
    IPtr<StandInSettingsStore> store(new StandInSettingsStore);
    // Starts as true so that the check below proves the store wrote false for the absent key.
    bool found = true;
    EXPECT_EQ(store->getDouble("Memory/MemLimit", &found), 0.0);
    EXPECT_FALSE(found);
    EXPECT_FALSE(store->getBool("Memory/UseErrorService", nullptr));
    EXPECT_TRUE(store->getString("Directories/Logs Directory", nullptr).isEmpty());

    store->setInt(0, "Advanced/Max Number of Threads", 3);
    store->setText("Directories/Save Directory", "/home/caf\xC3\xA9");
    store->setBool(0, "Memory/UseErrorService", true);
    EXPECT_TRUE(store->hasKey("Advanced/Max Number of Threads"));
    EXPECT_EQ(store->getInt("Advanced/Max Number of Threads", &found), 3);
    EXPECT_TRUE(found);
    // A value stored as an integer can be read as a double.
    EXPECT_EQ(store->getDouble("Advanced/Max Number of Threads", nullptr), 3.0);
    EXPECT_EQ(std::string(store->getString("Directories/Save Directory", nullptr).utf8()),
              "/home/caf\xC3\xA9");
    EXPECT_TRUE(store->getBool("Memory/UseErrorService", nullptr));
}

TEST_F(SettingsStoreTest, ReceiversHearTheirKeysOnly) {
    IPtr<StandInSettingsStore> store(new StandInSettingsStore);
    IPtr<RecordingReceiver> receiver(new RecordingReceiver);
    store->addReceiver("Memory/MemLimit", receiver.get());
    store->addReceiver("Document/ModelInfo", receiver.get());
    EXPECT_EQ(receiver->refCount(), 3);  // the store keeps a reference per registration

    store->setDouble(0, "Memory/MemLimit", 2.5);
    // No receiver is registered for this key, so the expected log has no line for it.
    store->setInt(0, "Memory/Other", 1);
    store->notifyChanged(0, "Document/ModelInfo");
    // The key held a double before; the receiver is now called with a string, so the kind of call
    // follows the latest write.
    store->setString(0, "Memory/MemLimit", LumWString(u"x"));
    EXPECT_EQ(receiver->seen,
              (std::vector<std::string>{"Memory/MemLimit=2.500000", "Document/ModelInfo!",
                                        "Memory/MemLimit=x"}));
    store->removeReceiver("Memory/MemLimit", receiver.get());
    EXPECT_EQ(store->receiverCount("Memory/MemLimit"), 0);
    store->setDouble(0, "Memory/MemLimit", 1.0);
    EXPECT_EQ(receiver->seen.size(), 3u);
}

}  // namespace
