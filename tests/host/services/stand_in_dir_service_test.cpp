#include "host/services/stand_in_dir_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "frame/iptr.h"
#include "support/host_fixture.h"
#include "support/temp_files.h"

namespace {

using DirServiceTest = HostTest;

TEST_F(DirServiceTest, TempStartsAsTheSystemsTemporaryDirectory) {
    struct Case {
        const char* tmpdir;
        const char16_t* temp;
    };
    const Case cases[] = {
        {nullptr, u"\\tmp"},
        {"/var/scratch", u"\\var\\scratch"},
        {"/bad\\name", u"\\tmp"},  // a name the module cannot use falls back
        {"", u"\\tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir ? c.tmpdir : "unset");
        // The setting comes before the service is made and lasts through the look-up; a null value
        // stands for an unset variable.
        const TmpdirSetting tmpdir(c.tmpdir);
        IPtr<StandInDirService> dirs(new StandInDirService);
        EXPECT_TRUE(dirs->directory("temp").equals(LumWString(c.temp)))
            << dirs->directory("temp").utf8();
    }
}

TEST_F(DirServiceTest, NamedDirectories) {
    IPtr<StandInDirService> dirs(new StandInDirService);
    EXPECT_TRUE(dirs->directory("logs").isEmpty());
    EXPECT_TRUE(dirs->directory(nullptr).isEmpty());
    std::string why;
    EXPECT_TRUE(dirs->setDirectory("logs", "/home/u/caf\xC3\xA9 logs", &why));
    EXPECT_TRUE(dirs->directory("logs").equals(LumWString(u"\\home\\u\\caf\u00E9 logs")));
    // The byte FF cannot occur in UTF-8, so the call fails, says why, and leaves the earlier
    // directory in place.
    EXPECT_FALSE(dirs->setDirectory("logs", "/home/\xFF", &why));
    EXPECT_NE(why.find("UTF-8"), std::string::npos);
    EXPECT_TRUE(dirs->directory("logs").equals(LumWString(u"\\home\\u\\caf\u00E9 logs")));
    dirs->removeDirectory("logs");
    EXPECT_TRUE(dirs->directory("logs").isEmpty());
}

TEST_F(DirServiceTest, FoundByItsInterfaceName) {
    host().addService(INaxDirService::kInterfaceName, new StandInDirService);
    SPtr<INaxDirService> service;
    ASSERT_TRUE(service);
    EXPECT_FALSE(service->directory("temp").isEmpty());
    host().removeService(INaxDirService::kInterfaceName);
    // A default-constructed SPtr does the look-up itself, so it is empty once the service is
    // removed.
    EXPECT_FALSE(SPtr<INaxDirService>());
}

}  // namespace
