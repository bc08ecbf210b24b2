// The scan-line pipeline tool: its own defaults, the settings the processor
// and the grid builder get (also through the names Order Scanlines calls
// them by), the scan output (cell size, axes and viewing direction, the
// scan limit, small pieces, taking the lists) and the point output
// (records and normals), with a line source of its own and over a host
// point object's scan lines, near zero and far from it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "grid/line_buffer.h"
#include "grid/line_processor.h"
#include "grid/scan_line_simulator.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/point_line_handler.h"
#include "tools_fixture.h"

namespace {

using ScanHandler::LineBuffer;

// One line: its points and the scanner's viewing direction.
struct HandlerLine {
    std::vector<NaxVector> points;
    NaxVector view{0, 0, -1};
};

// n points along x every `step`, at y, with z(x).
HandlerLine stripe(int n, double step, double y, const std::function<double(double)>& z = nullptr) {
    HandlerLine line;
    for (int i = 0; i < n; ++i) {
        const double x = step * i;
        line.points.emplace_back(x, y, z ? z(x) : 0.0);
    }
    return line;
}

// `count` lines of n points `step` apart, `lineStep` apart across y.
std::vector<HandlerLine> sweep(int count, int n, double step, double lineStep) {
    std::vector<HandlerLine> lines;
    for (int k = 0; k < count; ++k)
        lines.push_back(stripe(n, step, lineStep * k));
    return lines;
}

// A line source serving the given lines, as a scanner's converter fills
// them (view, plane, line direction and spacing).
class ListSource : public ScanHandler::Simulator {
public:
    explicit ListSource(std::vector<HandlerLine> lines) : lines_(std::move(lines)) {}
    bool start() override {
        next_ = 0;
        return true;
    }
    bool nextLine(LineBuffer* buffer) override {
        if (next_ >= lines_.size()) return false;
        const HandlerLine& line = lines_[next_++];
        buffer->resize(static_cast<int>(line.points.size()));
        for (size_t i = 0; i < line.points.size(); ++i) {
            float* p = buffer->point(static_cast<int>(i));
            p[0] = static_cast<float>(line.points[i].x);
            p[1] = static_cast<float>(line.points[i].y);
            p[2] = static_cast<float>(line.points[i].z);
        }
        const float view[3] = {static_cast<float>(line.view.x), static_cast<float>(line.view.y),
                               static_cast<float>(line.view.z)};
        buffer->setViewDirection(view);
        buffer->computeScanPlane();
        buffer->computeLineDirection();
        buffer->computeSpacing();
        return true;
    }
    double tolerance() override { return 0.25; }

private:
    std::vector<HandlerLine> lines_;
    size_t next_ = 0;
};

class PointLineHandlerTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));
        handler_ = make<IPointLineHandler>();
        ASSERT_TRUE(handler_);
        own_ = asClass<PointLineHandler>(handler_.get());
        ASSERT_TRUE(own_);
    }

    // The processor as the next process would set it up.
    ScanHandler::LineProcessor& configured() {
        processor_ = std::make_unique<ScanHandler::LineProcessor>();
        own_->configure(*processor_);
        return *processor_;
    }

    // Takes the scans made (the test then holds their references).
    std::vector<IPtr<INaxScan>> takeScans() { return held(&IPointLineHandler::takeScans); }

    // The objects a take hands over, each then held by the answer.
    template <class T>
    std::vector<IPtr<T>> held(void (IPointLineHandler::*take)(DynArray<T*>&)) {
        DynArray<T*> list;
        (handler_.get()->*take)(list);
        std::vector<IPtr<T>> objects;
        for (int i = 1; i <= list.count(); ++i) {
            objects.emplace_back(list[i]);
            list[i]->release();
        }
        return objects;
    }

    IPtr<IPointLineHandler> handler_;
    PointLineHandler* own_ = nullptr;
    std::unique_ptr<ScanHandler::LineProcessor> processor_;
};

TEST_F(PointLineHandlerTest, DefaultsSwitchEveryStageOn) {
    EXPECT_TRUE(handler_->initialize());
    const ScanHandler::LineProcessor& p = configured();
    EXPECT_TRUE(p.decimateEnabled());
    EXPECT_TRUE(p.dropCloseLinesEnabled());
    EXPECT_TRUE(p.outliersEnabled());
    EXPECT_TRUE(p.smoothEnabled());
    EXPECT_TRUE(p.orderEnabled());
    EXPECT_EQ(p.decimateSpacingFactor(), 2.0f);
    EXPECT_EQ(p.decimateChordFactor(), 0.02f);
    EXPECT_EQ(p.closeLineFactor(), 1.0f);
    EXPECT_EQ(p.outlierSpacingFactor(), 2.0f);
    EXPECT_EQ(p.smoothRadiusFactor(), 3.0f);
    EXPECT_EQ(p.orderSpacingFactor(), 3.0f);
    EXPECT_EQ(p.orderLineDistanceFactor(), 2.0f);
    EXPECT_EQ(p.orderNormalRadiusFactor(), 10.0f);
    EXPECT_TRUE(own_->makeScans());
    EXPECT_TRUE(own_->angleFilterEnabled());
    EXPECT_NEAR(own_->angleFilterAngle(), 85 * M_PI / 180, 1e-12);
    EXPECT_EQ(own_->maxViewDeviation(), static_cast<double>(static_cast<float>(M_PI / 4)));
    // Lengths follow the measured spacing s and line distance d.
    EXPECT_DOUBLE_EQ(own_->cellSizeFor(0.5, 2.0), 1.0);   // 1 x sqrt(d s)
    EXPECT_DOUBLE_EQ(own_->maxEdgeFor(0.5, -2.0), 10.0);  // 5 x max(|d|, s)
    EXPECT_EQ(handler_->tolerance(), 0.001);              // no source
    EXPECT_FALSE(handler_->process(100));
}

TEST_F(PointLineHandlerTest, OrderScanlinesNamesReachTheirSettings) {
    // The calls of Order Scanlines, in its order, by the slots it knows
    // them by.
    IPointLineHandler& h = *handler_;
    h.setDecimateEnabled(false);       // setFlagA (0)
    h.setDropCloseLinesEnabled(true);  // setFlagB (1)
    h.setOutliersEnabled(false);       // setRemoveOutliers
    h.setOutlierSpacingFactor(7.5);    // setOutlierSpacing
    h.setSmoothEnabled(true);          // setReduceNoise
    h.setSmoothRadiusFactor(4);        // setSmoothRadius (the slider)
    h.setOrderEnabled(false);          // setFlagC (0)
    h.setMakeScans(true);              // setFlagD (1)
    h.setCellSize(0.02, true);         // setOrderSpacing (value, 1)
    h.setMaxEdge(0.3, true);           // setMaxEdgeLength (value, 1)
    h.setMaxViewDeviation(0.6);        // setMaxViewDeviation
    h.setAngleFilterEnabled(false);    // setFilterEnabled
    h.setAngleFilterAngle(1.2);        // setFilterAngle
    const ScanHandler::LineProcessor& p = configured();
    EXPECT_FALSE(p.decimateEnabled());
    EXPECT_TRUE(p.dropCloseLinesEnabled());
    EXPECT_FALSE(p.outliersEnabled());
    EXPECT_EQ(p.outlierSpacingFactor(), 7.5f);
    EXPECT_TRUE(p.smoothEnabled());
    EXPECT_EQ(p.smoothRadiusFactor(), 4.0f);
    EXPECT_FALSE(p.orderEnabled());
    EXPECT_TRUE(own_->makeScans());
    EXPECT_EQ(own_->cellSizeFor(5, 5), 0.02);  // lengths now, not factors
    EXPECT_EQ(own_->maxEdgeFor(5, 5), 0.3);
    EXPECT_EQ(own_->maxViewDeviation(), 0.6);
    EXPECT_FALSE(own_->angleFilterEnabled());
    EXPECT_EQ(own_->angleFilterAngle(), 1.2);

    // convert (100), incomplete, results: the scan has the cell size given.
    ASSERT_TRUE(h.setSimulator(new ListSource(sweep(12, 40, 0.02, 0.02))));  // attach
    EXPECT_EQ(h.tolerance(), 0.25);                                          // spacingEstimate
    ASSERT_TRUE(h.process(100));
    EXPECT_FALSE(h.scanLimitReached());
    const std::vector<IPtr<INaxScan>> scans = takeScans();
    ASSERT_EQ(scans.size(), 1u);
    auto* scan = asClass<StandInScanObject>(scans[0].get());
    EXPECT_NEAR(scan->rowAxis().cellSize, 0.02, 1e-7);
}

TEST_F(PointLineHandlerTest, ScanOutputMakesGridsAlongTheLinesViewingDirection) {
    // 20 lines of 50 points 0.1 apart, 0.4 between lines: the cell size
    // is sqrt(0.1 x 0.4) = 0.2.
    ASSERT_TRUE(handler_->setSimulator(new ListSource(sweep(20, 50, 0.1, 0.4))));
    handler_->setAngleFilterEnabled(false);
    ASSERT_TRUE(handler_->process(100));
    std::vector<IPtr<INaxScan>> scans = takeScans();
    ASSERT_EQ(scans.size(), 1u);
    auto* scan = asClass<StandInScanObject>(scans[0].get());
    EXPECT_NEAR(scan->rowAxis().cellSize, 0.2, 1e-5);
    EXPECT_NEAR(scan->columnAxis().cellSize, 0.2, 1e-5);
    // The grid covers the 4.9 x 7.6 sheet about once per cell.
    const double cells = 4.9 * 7.6 / (0.2 * 0.2);
    EXPECT_GT(scan->pointCount(), 0.9 * cells);
    EXPECT_LT(scan->pointCount(), 1.2 * cells);
    // The scan is seen along the lines' viewing direction, with the planar
    // locators.
    NaxVector view;
    ASSERT_TRUE(scan->scan().viewDirection(view, 1, 1));
    EXPECT_NEAR(view.z, -1.0, 1e-6);
    EXPECT_TRUE(scan->scan().hasLocator(2));
    EXPECT_EQ(scan->scan().scanType(), 0);

    // Taken: the next take is empty.
    EXPECT_TRUE(takeScans().empty());
}

TEST_F(PointLineHandlerTest, ScanLimitAndSmallPiecesMakeNoScan) {
    struct Case {
        const char* name;
        std::vector<HandlerLine> lines;
        int maxScans;
        bool limitReached;
    };
    const Case cases[] = {
        {"no scan allowed", sweep(10, 30, 0.1, 0.1), 0, true},
        // 3 lines of 3 points 0.1 apart: the piece holds 9 cells or fewer.
        {"small piece", sweep(3, 3, 0.1, 0.1), 100, false},
    };
    for (const Case& c : cases) {
        IPtr<IPointLineHandler> handler = make<IPointLineHandler>();
        ASSERT_TRUE(handler->setSimulator(new ListSource(c.lines)));
        handler->setDecimateEnabled(false);
        handler->setCellSize(0.1, true);
        handler->setMaxEdge(0.5, true);
        EXPECT_TRUE(handler->process(c.maxScans)) << c.name;
        EXPECT_EQ(handler->scanLimitReached(), c.limitReached) << c.name;
        DynArray<INaxScan*> list;
        handler->takeScans(list);
        EXPECT_EQ(list.count(), 0) << c.name;
    }
}

TEST_F(PointLineHandlerTest, PointOutputGivesLineRecordsAndNormals) {
    // 6 lines of 30 points; line 3 is bent by a spike the outlier stage
    // takes out.
    std::vector<HandlerLine> lines = sweep(6, 30, 0.1, 0.3);
    lines[2].points[15].z = 2.0;
    for (bool normals : {true, false}) {
        IPtr<IPointLineHandler> handler = make<IPointLineHandler>();
        ASSERT_TRUE(handler->setSimulator(new ListSource(lines)));
        handler->setMakeScans(false);
        handler->setDecimateEnabled(false);
        handler->setOrderEnabled(normals);
        ASSERT_TRUE(handler->process(1));
        DynArray<INaxPoints*> list;
        handler->takePointObjects(list);
        ASSERT_EQ(list.count(), 1);
        IPtr<INaxPoints> object(list[1]);
        list[1]->release();
        const int n = object->pointCount();
        EXPECT_EQ(n, 6 * 30 - 1);  // the spike is gone
        ASSERT_TRUE(object->hasScanLines());
        INaxScanLineArray* records = object->scanLines();
        // Point i's record is (1, its line, its place on the line), from 0.
        int scan = 0, line = 0, place = 0;
        records->getPoint(1, scan, line, place);
        EXPECT_EQ(scan, 1);
        EXPECT_EQ(line, 0);
        EXPECT_EQ(place, 0);
        records->getPoint(n, scan, line, place);
        EXPECT_EQ(line, 5);
        EXPECT_EQ(place, 29);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(object->positions()->point(i).z, 0.0, 1e-6) << i;
        EXPECT_EQ(object->hasNormals(), normals);
        if (normals) {
            EXPECT_TRUE(object->normalsUsable());
            EXPECT_NEAR(std::fabs(object->normals()->point(n / 2).z), 1.0, 1e-3);
        }
    }
}

// A point object holding the lines as scan 1, lines and positions from 1.
IPtr<StandInPoints> handlerLineScan(const std::vector<HandlerLine>& lines) {
    IPtr<StandInPoints> object(new StandInPoints());
    auto* positions = new DoublePArray(0);
    IPtr<NaxScanLineArray> records(new NaxScanLineArray());
    int i = 0, number = 0;
    for (const HandlerLine& line : lines) {
        ++number;
        int position = 0;
        for (const NaxVector& p : line.points) {
            positions->append(p);
            records->setPoint(++i, 1, number, ++position);
        }
        records->appendLineDirection(1, number, line.view);
    }
    object->setPositions(positions);
    object->setScanLines(records.get());
    return object;
}

TEST_F(PointLineHandlerTest, PointsWithScanLinesBecomeTheSource) {
    IPtr<StandInPoints> plain = cloud(50, false, false);
    IPtr<StandInPoints> lines = handlerLineScan(sweep(20, 50, 0.1, 0.4));
    EXPECT_FALSE(handler_->setPoints(nullptr));
    ASSERT_TRUE(handler_->setSimulator(new ListSource(sweep(3, 3, 0.1, 0.1))));
    EXPECT_FALSE(handler_->setPoints(plain.get()));  // no scan lines: the source stays
    EXPECT_EQ(handler_->tolerance(), 0.25);
    ASSERT_TRUE(handler_->setPoints(lines.get()));
    EXPECT_NEAR(handler_->tolerance(), 0.1, 1e-9);  // the median spacing along the lines
    handler_->setAngleFilterEnabled(false);
    ASSERT_TRUE(handler_->process(10));
    const std::vector<IPtr<INaxScan>> scans = takeScans();
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_GT(scans[0]->pointCount(), 800);
}

TEST_F(PointLineHandlerTest, ObjectsFromAFarSourceLieWhereTheSourceLies) {
    // The same wavy lines near zero and 6e6 away: the points and scans made
    // agree once the offset is taken away (within 1e-6 of the lines' size),
    // the scans' axes are placed with them, and both hold doubles, as the
    // source does.
    const NaxVector offset(6e6, 4e6, 100);
    std::vector<HandlerLine> near;
    for (int k = 0; k < 12; ++k)
        near.push_back(
            stripe(40, 0.01, 0.03 * k, [k](double x) { return 0.01 * std::sin(20 * x + k); }));
    std::vector<HandlerLine> far = near;
    for (HandlerLine& line : far)
        for (NaxVector& p : line.points)
            p = p + offset;
    const double size = 0.39;
    for (bool scans : {false, true}) {
        SCOPED_TRACE(scans ? "scans" : "point objects");
        std::vector<NaxVector> made[2];
        double offsets[2][2] = {{0, 0}, {0, 0}};
        for (int side = 0; side < 2; ++side) {
            IPtr<StandInPoints> source = handlerLineScan(side ? far : near);
            IPtr<IPointLineHandler> handler = make<IPointLineHandler>();
            ASSERT_TRUE(handler->setPoints(source.get()));
            handler->setMakeScans(scans);
            handler->setAngleFilterEnabled(false);
            ASSERT_TRUE(handler->process(10));
            RealPArray* positions = nullptr;
            IPtr<INaxUnknown> keep;
            if (scans) {
                DynArray<INaxScan*> list;
                handler->takeScans(list);
                ASSERT_EQ(list.count(), 1);
                keep = IPtr<INaxUnknown>(list[1]);
                list[1]->release();
                positions = list[1]->points();
                auto* object = asClass<StandInScanObject>(list[1]);
                offsets[side][0] = object->rowAxis().offset;
                offsets[side][1] = object->columnAxis().offset;
                if (side == 1) {
                    // Each axis's offset moves by the offset along it.
                    EXPECT_NEAR(offsets[1][0] - offsets[0][0],
                                dotProduct(object->rowAxis().direction, offset), 1e-6 * size);
                    EXPECT_NEAR(offsets[1][1] - offsets[0][1],
                                dotProduct(object->columnAxis().direction, offset), 1e-6 * size);
                }
            } else {
                DynArray<INaxPoints*> list;
                handler->takePointObjects(list);
                ASSERT_EQ(list.count(), 1);
                keep = IPtr<INaxUnknown>(list[1]);
                list[1]->release();
                positions = list[1]->positions();
            }
            EXPECT_NE(dynamic_cast<DoublePArray*>(positions), nullptr);
            for (int i = 1; i <= positions->size(); ++i)
                made[side].push_back(positions->point(i) - (side ? offset : NaxVector()));
        }
        ASSERT_EQ(made[0].size(), made[1].size());
        ASSERT_GT(made[0].size(), 100u);
        double worst = 0;
        for (size_t i = 0; i < made[0].size(); ++i)
            worst = std::max(worst, (made[1][i] - made[0][i]).length());
        EXPECT_LE(worst, 1e-6 * size);
    }
}

TEST_F(PointLineHandlerTest, ObjectsLeftInTheListsGoWithTheHandler) {
    // Made and never taken: released with the handler (the sanitizer's
    // leak check sees any left alive).
    IPtr<IPointLineHandler> handler = make<IPointLineHandler>();
    ASSERT_TRUE(handler->setSimulator(new ListSource(sweep(10, 30, 0.1, 0.1))));
    ASSERT_TRUE(handler->process(5));
    handler->setMakeScans(false);
    ASSERT_TRUE(handler->setSimulator(new ListSource(sweep(4, 10, 0.1, 0.1))));
    ASSERT_TRUE(handler->process(5));
    handler.release();
}

}  // namespace
