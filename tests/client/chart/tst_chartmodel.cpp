// The chart's model classes: the 3D view and its ranges, the value axis, series texts and
// colours, the shown series, and where the legend goes.

#include "AxisScale.h"
#include "ChartLayout.h"
#include "ChartModel.h"
#include "ChartPalette.h"
#include "ChartView3D.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>

using namespace tvk::client;

namespace {

// Sine and cosine of 45 degrees, about 0.7071, used to build the expected values for the 45-degree
// views below.
const double HalfRootTwo = std::sqrt(0.5);

// Every series built here has the same name, which shownSeries later reads back after replacing
// the points.
ChartSeries pointsSeries(ChartSeries::Kind kind, std::vector<ChartPoint> points) {
    ChartSeries series(kind, QStringLiteral("用户数"));
    series.setPoints(std::move(points));
    return series;
}

} // namespace

class TestChartModel : public QObject {
    Q_OBJECT

private slots:
    void viewKeepsValuesInRange_data();
    void viewKeepsValuesInRange();
    void depthFollowsTheViewAngles_data();
    void depthFollowsTheViewAngles();
    void pieFlattensWithElevation_data();
    void pieFlattensWithElevation();
    void axisScaleIsRound_data();
    void axisScaleIsRound();
    void valueTexts_data();
    void valueTexts();
    void colours();
    void shownSeries();
    void everyChangeIsAnnounced();
    void legendSide_data();
    void legendSide();
};

using ViewSetter = std::function<void(ChartView3D &, int)>;
using ViewGetter = std::function<int(const ChartView3D &)>;
// Declaring the two std::function types as metatypes lets them be QTest data columns, so each row
// can carry a setter together with its matching getter.
Q_DECLARE_METATYPE(ViewSetter)
Q_DECLARE_METATYPE(ViewGetter)

void TestChartModel::viewKeepsValuesInRange_data() {
    QTest::addColumn<ViewSetter>("set");
    QTest::addColumn<ViewGetter>("get");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("kept");
    // Member function pointers convert to the std::function types because each setter takes
    // (ChartView3D &, int) and each getter takes a const ChartView3D and returns int.
    const ViewSetter depth = &ChartView3D::setDepthPercent;
    const ViewGetter depthOf = &ChartView3D::depthPercent;
    const ViewSetter rotation = &ChartView3D::setRotation;
    const ViewGetter rotationOf = &ChartView3D::rotation;
    const ViewSetter elevation = &ChartView3D::setElevation;
    const ViewGetter elevationOf = &ChartView3D::elevation;
    const ViewSetter perspective = &ChartView3D::setPerspective;
    const ViewGetter perspectiveOf = &ChartView3D::perspective;
    const ViewSetter zoom = &ChartView3D::setZoomPercent;
    const ViewGetter zoomOf = &ChartView3D::zoomPercent;
    QTest::addRow("depth 15") << depth << depthOf << 15 << 15;
    // The rows imply these ranges: depth from 1 to 100, rotation up to 360, elevation from 0,
    // perspective up to 100, and a zoom floor of MinimumZoom. Values outside a range are clamped
    // to its nearest end, not rejected.
    QTest::addRow("depth 0 is 1") << depth << depthOf << 0 << 1;
    QTest::addRow("depth 101 is 100") << depth << depthOf << 101 << 100;
    QTest::addRow("rotation 270") << rotation << rotationOf << 270 << 270;
    QTest::addRow("rotation 400 is 360") << rotation << rotationOf << 400 << 360;
    QTest::addRow("elevation -5 is 0") << elevation << elevationOf << -5 << 0;
    QTest::addRow("perspective 150 is 100") << perspective << perspectiveOf << 150 << 100;
    QTest::addRow("zoom 50") << zoom << zoomOf << 50 << 50;
    QTest::addRow("zoom 0 is the smallest") << zoom << zoomOf << 0 << int(ChartView3D::MinimumZoom);
}

void TestChartModel::viewKeepsValuesInRange() {
    QFETCH(ViewSetter, set);
    QFETCH(ViewGetter, get);
    QFETCH(int, given);
    QFETCH(int, kept);
    ChartView3D view;
    set(view, given);
    // A fresh ChartView3D is used for each row, so only the one setter under test has run before
    // the getter.
    QCOMPARE(get(view), kept);
}

void TestChartModel::depthFollowsTheViewAngles_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("orthogonal");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<QPointF>("shift"); // for a depth of 100
    // With 3D off the shift is zero, whatever the angles are set to.
    QTest::addRow("2D") << false << true << 345 << 345 << QPointF(0, 0);
    // Orthogonal mode ignores the angles of 360: both components are 100 × 0.7071 = 70.71, with y
    // negative so the depth goes up and right.
    QTest::addRow("oblique 45 degrees")
        << true << true << 360 << 360 << QPointF(100 * HalfRootTwo, -100 * HalfRootTwo);
    // The non-orthogonal rows fit x = -100·sin(rotation)·cos(elevation) and y =
    // 100·sin(elevation). For example, at elevation 315 sin is -0.7071, which gives y = -70.71 and
    // x = 0.
    QTest::addRow("looking down 45 degrees, face on")
        << true << false << 360 << 315 << QPointF(0, -100 * HalfRootTwo);
    QTest::addRow("from the front, turned a quarter")
        << true << false << 270 << 360 << QPointF(100, 0);
    QTest::addRow("from straight above") << true << false << 360 << 270 << QPointF(0, -100);
    // Elevation 30 gives sin 30 = 0.5, so y is +50 and the depth points downward.
    QTest::addRow("from below") << true << false << 360 << 30 << QPointF(0, 50);
}

void TestChartModel::depthFollowsTheViewAngles() {
    QFETCH(bool, enabled);
    QFETCH(bool, orthogonal);
    QFETCH(int, rotation);
    QFETCH(int, elevation);
    QFETCH(QPointF, shift);
    ChartView3D view;
    view.setEnabled(enabled);
    view.setOrthogonal(orthogonal);
    view.setRotation(rotation);
    view.setElevation(elevation);
    const QPointF actual = view.depthVector(100);
    // The 1e-6 tolerance absorbs rounding from the trigonometry. On failure the message prints the
    // shift actually returned.
    QVERIFY2(std::abs(actual.x() - shift.x()) < 1e-6 && std::abs(actual.y() - shift.y()) < 1e-6,
             qPrintable(QStringLiteral("(%1, %2)").arg(actual.x()).arg(actual.y())));
}

void TestChartModel::pieFlattensWithElevation_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<double>("aspect");
    // The four rows are consistent with an aspect of |sin(elevation)| floored at 0.15, and a
    // thickness of depth percent × radius × |cos(elevation)|.
    QTest::addColumn<double>("thickness"); // for a radius of 100 and a depth of 20 percent
    QTest::addRow("2D is round and flat") << false << 315 << 1.0 << 0.0;
    QTest::addRow("from straight above") << true << 270 << 1.0 << 0.0;
    // At 315, the aspect is 0.7071 and the thickness is 20 × 0.7071 = 14.14.
    QTest::addRow("half way") << true << 315 << HalfRootTwo << 20 * HalfRootTwo;
    // At 360 the sine is 0, but the aspect is held at 0.15, while the thickness reaches its full
    // 20.
    QTest::addRow("edge on stays readable") << true << 360 << 0.15 << 20.0;
}

void TestChartModel::pieFlattensWithElevation() {
    QFETCH(bool, enabled);
    QFETCH(int, elevation);
    QFETCH(double, aspect);
    QFETCH(double, thickness);
    ChartView3D view;
    view.setEnabled(enabled);
    view.setElevation(elevation);
    view.setDepthPercent(20);
    QVERIFY(std::abs(view.pieAspect() - aspect) < 1e-6);
    QVERIFY(std::abs(view.pieThickness(100) - thickness) < 1e-6);
}

void TestChartModel::axisScaleIsRound_data() {
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<bool>("integral");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("secondTick");
    // The fitted maximum stays at the highest value when that value already lies on a step, as 7
    // does with step 1 and 35 does with step 5.
    QTest::addRow("small counts step by 1") << 0.0 << 7.0 << true << 0.0 << 7.0 << 1.0 << "1";
    QTest::addRow("counts to 35 step by 5") << 0.0 << 35.0 << true << 0.0 << 35.0 << 5.0 << "5";
    // A step of 200 needs seven steps to cover 1234, so the maximum rounds up to 1400.
    QTest::addRow("counts to 1234") << 0.0 << 1234.0 << true << 0.0 << 1400.0 << 200.0 << "200";
    // An all-zero range is widened to 0..1, so the ticks never collapse into a single value.
    QTest::addRow("all zero still has a range") << 0.0 << 0.0 << true << 0.0 << 1.0 << 1.0 << "1";
    // With step 2 the minimum rounds down from -3 to -4, so the second tick reads "-2".
    QTest::addRow("negative values reach below zero")
        << -3.0 << 10.0 << true << -4.0 << 10.0 << 2.0 << "-2";
    // Non-integral data allows a fractional step. The tick text keeps two decimals, giving "0.05".
    QTest::addRow("money keeps its decimals")
        << 0.0 << 0.3 << false << 0.0 << 0.3 << 0.05 << "0.05";
    // Positive data does not start the axis at its lowest value: 40..50 becomes 0..50 in steps of
    // 10.
    QTest::addRow("positive values start at zero")
        << 40.0 << 50.0 << true << 0.0 << 50.0 << 10.0 << "10";
}

void TestChartModel::axisScaleIsRound() {
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(bool, integral);
    const AxisScale scale = AxisScale::fit(lowest, highest, integral);
    QTEST(scale.minimum(), "minimum");
    QTEST(scale.maximum(), "maximum");
    QTEST(scale.step(), "step");
    const std::vector<double> ticks = scale.ticks();
    // The check needs at least two ticks, because ticks[1] is read on the next line.
    QVERIFY(ticks.size() >= 2);
    QTEST(scale.tickText(ticks[1]), "secondTick");
    // The axis maximum must map to the full fraction 1.0 of the axis length.
    QCOMPARE(scale.fraction(scale.maximum()), 1.0);
}

void TestChartModel::valueTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // A decimals value of -1 leaves the choice to the series. The expected texts show whole values
    // without decimals and fractional values with two.
    QTest::addRow("a count") << 35.0 << -1 << "35";
    QTest::addRow("an amount") << 12.5 << -1 << "12.50";
    // An explicit decimals count overrides the default, so 12.5 prints as "12.5" instead of
    // "12.50".
    QTest::addRow("one decimal asked for") << 12.5 << 1 << "12.5";
    QTest::addRow("negative") << -3.0 << -1 << "-3";
}

void TestChartModel::valueTexts() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    // The series has a single point, so valueText(0) formats exactly the value from the row.
    ChartSeries series = pointsSeries(ChartSeries::Kind::Bar, {{QStringLiteral("x"), value}});
    series.setValueDecimals(decimals);
    QTEST(series.valueText(0), "text");
}

void TestChartModel::colours() {
    ChartSeries bars = pointsSeries(ChartSeries::Kind::Bar, {{"a", 1}, {"b", 2}});
    bars.setColor(Qt::red);
    // A single series colour applies to every point while colouring each point is off.
    QCOMPARE(bars.pointColor(1), QColor(Qt::red));
    bars.setColorEachPoint(true);
    // With colouring each point on, point 1 takes palette entry 1 instead of the series colour.
    QCOMPARE(bars.pointColor(1), ChartPalette::colorAt(1));
    const ChartSeries pie = pointsSeries(ChartSeries::Kind::Pie, {{"a", 1}, {"b", 2}});
    // Pie slices are told apart by colour without any setting, so two neighbouring slices differ.
    QVERIFY(pie.pointColor(0) != pie.pointColor(1));
    // The palette wraps around: the index equal to its size gives the same colour as index 0.
    QCOMPARE(ChartPalette::colorAt(ChartPalette::size()), ChartPalette::colorAt(0));
}

// The option panel deactivates every series, then activates the one chosen by index.
void TestChartModel::shownSeries() {
    ChartModel model;
    // An empty model shows no series.
    QCOMPARE(model.shownSeries(), nullptr);
    model.addSeries(pointsSeries(ChartSeries::Kind::Bar, {{"a", 1}}));
    model.addSeries(pointsSeries(ChartSeries::Kind::Pie, {{"a", 1}}));
    // The first series added becomes the active one without any call.
    QCOMPARE(model.activeSeries(), 0);
    model.setActiveSeries(1);
    QCOMPARE(model.shownSeries()->kind(), ChartSeries::Kind::Pie);
    // An index past the last series, here 2 of 2, is not clamped: the active index becomes -1 and
    // nothing is shown.
    model.setActiveSeries(2);
    QCOMPARE(model.activeSeries(), -1);
    QCOMPARE(model.shownSeries(), nullptr);
    model.setActiveSeries(0);
    // setPoints replaces the points of series 0 by index while keeping its name.
    model.setPoints(0, {{"x", 5}, {"y", 6}});
    QCOMPARE(model.shownSeries()->pointCount(), 2);
    QCOMPARE(model.shownSeries()->name(), QStringLiteral("用户数"));
    // Clearing the series also resets the active index to -1.
    model.clearSeries();
    QCOMPARE(model.activeSeries(), -1);
}

void TestChartModel::everyChangeIsAnnounced() {
    ChartModel model;
    // The spy counts emissions of changed; the nine calls below should emit it exactly once each.
    QSignalSpy changed(&model, &ChartModel::changed);
    model.setTitleText(QStringLiteral("按时间统计金额"));
    model.setFoot({QStringLiteral("时间"), Qt::red, 12, false, true, {}});
    model.setLeftAxisTitle({QStringLiteral("金额"), Qt::darkBlue, 12, true, false, {}});
    model.setLegendPosition(LegendPosition::Left);
    model.setLegendVisible(false);
    model.setView3D(ChartView3D());
    model.addSeries(ChartSeries());
    model.setPoints(0, {});
    model.setActiveSeries(0);
    // One emission per call, including the calls that set default or empty data.
    QCOMPARE(changed.count(), 9);
    QCOMPARE(model.title().text, QStringLiteral("按时间统计金额"));
    // setTitleText replaces only the text; the title's colour stays at its default blue.
    QCOMPARE(model.title().color, QColor(Qt::blue)); // the title keeps its look
}

void TestChartModel::legendSide_data() {
    QTest::addColumn<LegendPosition>("position");
    QTest::addRow("left") << LegendPosition::Left;
    QTest::addRow("right") << LegendPosition::Right;
    QTest::addRow("top") << LegendPosition::Top;
    QTest::addRow("bottom") << LegendPosition::Bottom;
}

void TestChartModel::legendSide() {
    QFETCH(LegendPosition, position);
    ChartModel model;
    model.setTitleText(QStringLiteral("各节目类用户收视情况统计"));
    model.addSeries(pointsSeries(ChartSeries::Kind::Pie, {{"1", 5}, {"2", 7}, {"3", 2}}));
    model.setLegendPosition(position);
    // The layout is computed for a 600 by 400 rectangle without drawing anything.
    const ChartLayout layout(model, QRectF(0, 0, 600, 400));
    const QRectF legend = layout.legend().rect();
    const QRectF series = layout.seriesArea();
    // The legend lists one entry per pie point, so three entries for the three slices.
    QCOMPARE(layout.legend().entries().size(), std::size_t(3));
    QVERIFY(!legend.intersects(series));
    // The title sits above both the legend and the series area, whichever side the legend takes.
    QVERIFY(layout.titleRect().bottom() <= std::min(legend.top(), series.top()));
    switch (position) {
    case LegendPosition::Left:
        QVERIFY(legend.right() <= series.left());
        break;
    case LegendPosition::Right:
        QVERIFY(legend.left() >= series.right());
        break;
    case LegendPosition::Top:
        QVERIFY(legend.bottom() <= series.top());
        break;
    case LegendPosition::Bottom:
        QVERIFY(legend.top() >= series.bottom());
        break;
    }
}

QTEST_MAIN(TestChartModel)
#include "tst_chartmodel.moc"
