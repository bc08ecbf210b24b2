#include "host/services/recording_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/iptr.h"

namespace {

TEST(RecordingProgress, AnswersTheTextSetLast) {
    IPtr<RecordingProgress> progress(new RecordingProgress);
    INaxProgress* sink = progress.get();
    EXPECT_TRUE(sink->text().isEmpty());
    {
        // A text that goes away after setting: the service keeps its own copy.
        LumWString busy("Computing normals");
        progress->setText(busy);
    }
    EXPECT_STREQ(sink->text().utf8(), "Computing normals");
    progress->setText(LumWString(u"Stage 2"));
    EXPECT_STREQ(sink->text().utf8(), "Stage 2");
    EXPECT_TRUE(sink->text().isOwned());
}

}  // namespace
