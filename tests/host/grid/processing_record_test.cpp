/*
 * Checks that a scan object's processing record starts with its defaults, keeps what is set on it
 * and follows the object's history. A history state is taken while the defaults still hold, the
 * setters then change the record, and swapping the state back and forth must switch between the
 * two sets of values.
 */
#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "host/grid/stand_in_scan_object.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_processing_record.h"
#include "support/paged_fixture.h"

namespace {

using ProcessingRecordTest = PagedTest;

TEST_F(ProcessingRecordTest, StartsUnprocessedStoresAndFollowsTheSnapshot) {
    auto* scan = new StandInScan;
    scan->addPoint(1, 1, NaxVector(0, 0, 1));
    IPtr<StandInScanObject> object(new StandInScanObject(scan));
    QueryCast<INaxProcessingRecord> record(object->processingRecord());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->scanParameter(), 0);
    EXPECT_EQ(record->stepFactor(), 1);
    EXPECT_EQ(record->holeSize(), 0);
    EXPECT_EQ(record->smoothingSize(), 0);
    EXPECT_EQ(record->smoothingType(), 0);

    // Must come before the setters, since the state holds the values that undo brings back.
    IPtr<IHistoryItem> step(object->createHistoryState(1));
    record->setStepFactor(2);
    record->setSmoothing(6, 1);
    record->setHoleSize(40);
    EXPECT_EQ(record->holeSize(), 40);
    EXPECT_EQ(record->stepFactor(), 2);
    EXPECT_EQ(record->smoothingSize(), 6);
    EXPECT_EQ(record->smoothingType(), 1);

    ASSERT_TRUE(step->swap(false));  // undo: the record as it was
    // The swap changes the values inside the same record object, so a pointer taken before an undo
    // still reads the current ones.
    EXPECT_EQ(object->processingRecord(), static_cast<INaxUnknown*>(record.get()));
    EXPECT_EQ(record->stepFactor(), 1);
    EXPECT_EQ(record->smoothingSize(), 0);
    EXPECT_EQ(record->smoothingType(), 0);
    EXPECT_EQ(record->holeSize(), 0);
    ASSERT_TRUE(step->swap(true));  // redo
    EXPECT_EQ(record->holeSize(), 40);
    EXPECT_EQ(record->stepFactor(), 2);
    EXPECT_EQ(record->smoothingSize(), 6);
    EXPECT_EQ(record->smoothingType(), 1);
}

}  // namespace
