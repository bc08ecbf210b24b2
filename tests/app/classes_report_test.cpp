/*
 * Checks the text report of a component's classes against a fake component whose enumeration is
 * fixed. The report goes to a string stream, is split into lines and is compared with text built
 * from the manifest entries themselves, so their ids and names are not repeated here. One test
 * covers the classes the component enumerates, the other the manifest classes it lacks; the last
 * argument of printClassesReport chooses between them.
 */
#include "app/classes_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/query_context.h"
#include "host_api/inax_component.h"
#include "module/class_manifest.h"

namespace {

// A component with a fixed enumeration: two manifest classes and one stranger.
class FakeComponent : public INaxCompInternal {
public:
    FakeComponent() {
        const ManifestEntry& command = classManifest(ClassList::command)[1];
        const ManifestEntry& operation = classManifest(ClassList::operation)[0];
        // The stranger sits between the two manifest classes, so a report that moved unknown
        // classes to the end would not match.
        classes_ = {{operation.id.toId(), operation.name},
                    {NaxID(0x0badcafe, 1, 0x4002, 0x80, 0, 0, 0, 0, 0, 0, 3), "Stranger"},
                    {command.id.toId(), command.name}};
    }
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className());
    }
    const char* className() const override { return "FakeComponent"; }
    void reserved0() override {}
    void reserved1() override {}
    const NaxID* componentId() override { return &id_; }
    const char* componentName() override { return "CloudOpsComponent"; }
    const char* buildStamp() override { return "2011-10-27 17:52"; }
    int classCount() override { return static_cast<int>(classes_.size()); }
    // Rewinds the cursor shared with nextClass, so each walk starts here; at the end nextClass
    // returns false and leaves the output untouched.
    bool firstClass(NaxID* out) override {
        next_ = 0;
        return nextClass(out);
    }
    bool nextClass(NaxID* out) override {
        if (next_ >= classes_.size()) return false;
        *out = classes_[next_++].first;
        return true;
    }
    const char* classNameOf(const NaxID& id) override {
        for (const auto& [classId, name] : classes_)
            if (classId == id) return name;
        return nullptr;
    }
    bool reserved9() override { return true; }
    void runTests(INaxTestService*) override {}

private:
    NaxID id_ = componentIdFromManifest();
    std::vector<std::pair<NaxID, const char*>> classes_;
    size_t next_ = 0;
};

// A newline that ends the text adds no empty line, so the line counts below hold.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(ClassesReport, ListsRegisteredClassesInEnumerationOrder) {
    FakeComponent component;
    std::ostringstream out;
    EXPECT_EQ(printClassesReport(out, &component, 100, false), 3);
    const ManifestEntry& command = classManifest(ClassList::command)[1];
    const ManifestEntry& operation = classManifest(ClassList::operation)[0];
    // Four header lines, then one per class. The version is the 100 passed in, and the stranger's
    // id is padded hex: 1 prints as 0001.
    const std::vector<std::string> expected = {
        std::string("component:   CloudOpsComponent ") +
            classManifest(ClassList::component)[0].text,
        "build stamp: 2011-10-27 17:52",
        "version:     100",
        "classes:     3 registered of 189 in the manifest",
        std::string(operation.text) + " " + operation.name,
        "{0badcafe-0001-4002-8000-000000000003} Stranger (not in the manifest)",
        std::string(command.text) + " " + command.name,
    };
    EXPECT_EQ(lines(out.str()), expected);
}

TEST(ClassesReport, UnboundListsTheManifestClassesNotRegistered) {
    FakeComponent component;
    std::ostringstream out;
    // 189 manifest classes less the two registered leave 187; the stranger is not in the manifest
    // and takes nothing off.
    EXPECT_EQ(printClassesReport(out, &component, 100, true), 187);
    const std::vector<std::string> report = lines(out.str());
    ASSERT_EQ(report.size(), 4u + 187u);
    const ManifestEntry& first = classManifest(ClassList::command)[0];
    // The number in brackets counts from 1 within its list, so index 0 is command 1.
    EXPECT_EQ(report[4], std::string(first.text) + " " + first.name + " (command 1)");
    const ManifestEntry& last = classManifest(ClassList::operation).back();
    EXPECT_EQ(report.back(), std::string(last.text) + " " + last.name + " (operation 70)");
    for (const std::string& line : report)
        EXPECT_EQ(line.find(classManifest(ClassList::command)[1].name), std::string::npos);
}

}  // namespace
