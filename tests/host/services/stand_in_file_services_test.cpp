// The stand-in host's services behind the file writers: the clock (fixed,
// SOURCE_DATE_EPOCH in UTC whatever the time zone, or the local clock), the
// save dialog answered without a user, and the recent files reported as
// "wrote FILE".

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <sstream>

#include "data/io/os_path.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host/services/stand_in_clock.h"
#include "host/services/stand_in_gui_util.h"
#include "host/services/stand_in_recent_files.h"

namespace {

// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    // The old value is copied at once, because the pointer from getenv may not survive the setenv
    // below. A null value unsets the variable for the scope. tzset makes the C library take up a
    // changed TZ, which localtime_r need not do by itself.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = ::getenv(name);
        if (old) old_ = old, hadOld_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
        ::tzset();
    }
    // Nested scopes undo their changes in reverse order, so an inner one puts back what the outer
    // one had set.
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
        ::tzset();
    }

private:
    // Not a copy: the name must outlive the object, as the string literals used here do.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, so each is put back as it
    // was.
    bool hadOld_ = false;
};

std::string stamp(const ClockReading& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%d %02d:%02d:%02d", r.day, r.month, r.year, r.hour,
                  r.minute, r.second);
    return text;
}

TEST(StandInClock, SourceDateEpochIsReadInUtcAndAFixedInstantWins) {
    ScopedEnv zone("TZ", "America/New_York");
    {
        // 1299308649 is 15038 whole days and 25449 seconds after the epoch: 5 March 2011, 07:04:09
        // UTC. Read in the New York zone set above, the hour would be 02.
        ScopedEnv epoch("SOURCE_DATE_EPOCH", "1299308649");
        IPtr<StandInDate> date(new StandInDate);
        IPtr<StandInTime> time(new StandInTime);
        date->today();
        time->now();
        EXPECT_EQ(stamp({date->year(), date->month(), date->day(), time->hour(), time->minute(),
                         time->second()}),
                  "05.03.2011 07:04:09");
        // SOURCE_DATE_EPOCH is still set here, so this shows which of the two sources wins.
        StandInClock::setFixedInstant(ClockReading{1999, 12, 31, 23, 59, 58});
        EXPECT_EQ(stamp(StandInClock::read()), "31.12.1999 23:59:58");
        // The instant is set through the class, not an object, so it would otherwise carry over
        // into the next block.
        StandInClock::setFixedInstant(std::nullopt);
    }
    {
        // Not a number of seconds: the local clock.
        ScopedEnv epoch("SOURCE_DATE_EPOCH", "yesterday");
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Just the year is compared, as the two clock readings are taken at different moments;
        // tm_year counts from 1900.
        EXPECT_EQ(StandInClock::read().year, local.tm_year + 1900);
    }
}

TEST(StandInFileServices, SaveDialogAndRecentFiles) {
    IPtr<StandInGuiUtil> dialogs(new StandInGuiUtil);
    LumWString name;
    // An empty name takes the suggested path, while a name already filled in is kept, as the
    // second call shows.
    ASSERT_TRUE(dialogs->saveFileDialog(name, nullptr, LumWString("\\save\\scan.ac"),
                                        LumWString("AC Files (*.ac)")));
    EXPECT_STREQ(name.utf8(), "\\save\\scan.ac");
    name = LumWString("\\mine.cwk");
    ASSERT_TRUE(dialogs->saveFileDialog(name, nullptr, LumWString("\\save\\scan.cwk"),
                                        LumWString("CWK Files (*.cwk)")));
    EXPECT_STREQ(name.utf8(), "\\mine.cwk");
    dialogs->setCancel(true);
    EXPECT_FALSE(dialogs->saveFileDialog(name, nullptr, LumWString("\\other"), LumWString()));
    EXPECT_STREQ(name.utf8(), "\\mine.cwk");
    // The cancelled call is recorded too, although it returned false and left the name alone.
    ASSERT_EQ(dialogs->saveDialogs().size(), 3u);
    EXPECT_EQ(dialogs->saveDialogs()[1].filter, "CWK Files (*.cwk)");

    IPtr<StandInRecentFiles> recent(new StandInRecentFiles);
    std::ostringstream out;
    recent->setOutput(&out);
    LumWString path;
    ASSERT_TRUE(pathFromOs("/tmp/out dir/a.qpx", &path));
    recent->addFile(path);
    // The path is reported in its operating system form again, with the space neither quoted nor
    // escaped.
    EXPECT_EQ(out.str(), "wrote /tmp/out dir/a.qpx\n");
    EXPECT_EQ(recent->files(), std::vector<std::string>{"/tmp/out dir/a.qpx"});
}

}  // namespace
