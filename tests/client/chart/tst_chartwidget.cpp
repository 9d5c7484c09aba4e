// The chart widget as a screen uses it: a click finds the bar or slice drawn under it, the
// clicked point is reported, and the chart saves itself as an image of its size.

#include "ChartScene.h"
#include "ChartWidget.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace tvk::client;

namespace {

// fill resizes every widget to this size, so scene geometry and grabbed images share one
// coordinate space.
const QSize ChartSize(600, 400);
// The zero count gives a bar of height 0 and a pie slice with no angle, and both of those cases
// are tested. The four values sum to 55.
const std::vector<ChartPoint> TypeCounts = {{QStringLiteral("普通用户"), 35},
                                            {QStringLiteral("低保用户"), 0},
                                            {QStringLiteral("商业用户"), 12},
                                            {QStringLiteral("宾馆酒店"), 8}};

enum class View { Flat, Oblique, LookingDown };

ChartView3D viewOf(View kind) {
    ChartView3D view;
    // Oblique uses the view's defaults with only 3D switched on; LookingDown then sets its angles
    // explicitly.
    view.setEnabled(kind != View::Flat);
    if (kind == View::LookingDown) {
        view.setOrthogonal(false);
        view.setElevation(315);
        view.setRotation(360);
        view.setPerspective(0);
    }
    return view;
}

void fill(ChartWidget &chart, ChartSeries::Kind kind, const std::vector<ChartPoint> &points) {
    // The resize comes first, so layouts computed later use 600 by 400. savedImage resizes again
    // afterwards.
    chart.resize(ChartSize);
    chart.model().setTitleText(QStringLiteral("按用户类型统计"));
    chart.model().setLeftAxisTitle({QStringLiteral("用户数"), Qt::darkBlue, 12, true, false, {}});
    ChartSeries series(kind, QStringLiteral("用户数"));
    series.setPoints(points);
    // The series is added with no colour set; the tests below still expect its bars in red.
    chart.model().addSeries(series);
}

// A position of a pie: clockwise from twelve o'clock, at a share of the radius, dropped by
// that many pixels.
QPointF onPie(const PieGeometry &pie, double clockwise, double share, double drop = 0) {
    // Angles run clockwise from twelve o'clock, so x uses the sine and y subtracts the cosine. For
    // example, clockwise 90 and share 0.5 give a point half the horizontal radius right of the
    // centre, at centre height.
    const double angle = clockwise * std::numbers::pi / 180.0;
    return {pie.centre().x() + share * pie.radiusX() * std::sin(angle),
            pie.centre().y() - share * pie.radiusY() * std::cos(angle) + drop};
}

} // namespace

class TestChartWidget : public QObject {
    Q_OBJECT

private slots:
    void clickOnBars_data();
    void clickOnBars();
    void clickOnSlices_data();
    void clickOnSlices();
    void clickedPointIsReported();
    void savedImage_data();
    void savedImage();
};

void TestChartWidget::clickOnBars_data() {
    QTest::addColumn<View>("view");
    QTest::addRow("2D") << View::Flat;
    QTest::addRow("3D oblique") << View::Oblique;
    QTest::addRow("3D looking down") << View::LookingDown;
}

// Every bar is found at the centre of its front face, where it is drawn in its colour; a bar
// of 0 is found on the base line; the gaps between bars find nothing.
void TestChartWidget::clickOnBars() {
    QFETCH(View, view);
    ChartWidget chart;
    fill(chart, ChartSeries::Kind::Bar, TypeCounts);
    chart.model().setView3D(viewOf(view));
    // The image is grabbed before pointAt is queried, so pixel checks and hit tests look at the
    // same layout.
    const QImage image = chart.toImage();
    // Expected positions come from a ChartScene built over the same model and the widget's rect.
    // pointAt is expected to agree with that geometry.
    const ChartScene scene(chart.model(), QRectF(chart.rect()));
    QVERIFY(scene.bars());
    const auto &bars = scene.bars()->bars();
    QCOMPARE(bars.size(), TypeCounts.size());
    for (int i = 0; i < int(bars.size()); ++i) {
        // The centre of a bar's front face is used because it lies inside the bar in every view,
        // including the 3D ones.
        const QPoint centre = bars[std::size_t(i)].front.center().toPoint();
        QCOMPARE(chart.pointAt(centre), i);
        if (TypeCounts[std::size_t(i)].value > 0)
            QCOMPARE(image.pixelColor(centre), QColor(Qt::red));
        else
            QCOMPARE(centre.y(), int(std::lround(scene.bars()->baseline())));
        if (i > 0) {
            // Bars must not touch, so a gap exists between neighbours to probe.
            QVERIFY(bars[std::size_t(i)].front.left() > bars[std::size_t(i - 1)].front.right());
            const double gap =
                (bars[std::size_t(i - 1)].front.right() + bars[std::size_t(i)].front.left()) / 2;
            // The probe sits midway between two bars and 2 pixels above the base line, where a hit
            // would count if the bars were joined.
            const QPoint between(int(gap), int(scene.bars()->baseline()) - 2);
            QCOMPARE(chart.pointAt(between), -1);
            QVERIFY(image.pixelColor(between) != QColor(Qt::red));
        }
    }
    // A point in the top-left corner is outside every bar.
    QCOMPARE(chart.pointAt(QPoint(2, 2)), -1);
}

void TestChartWidget::clickOnSlices_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("in3D");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("clockwise");
    QTest::addColumn<double>("share");
    QTest::addColumn<double>("wallShare"); // how far down the side wall
    QTest::addColumn<int>("index");
    // The values 1, 1 and 2 give slices of 90, 90 and 180 degrees, starting at twelve o'clock when
    // rotation is 360.
    const QList<double> quarterQuarterHalf{1, 1, 2};
    QTest::addRow("first quarter") << quarterQuarterHalf << false << 360 << 45.0 << 0.5 << 0.0 << 0;
    QTest::addRow("second quarter")
        << quarterQuarterHalf << false << 360 << 135.0 << 0.9 << 0.0 << 1;
    QTest::addRow("the half") << quarterQuarterHalf << false << 360 << 270.0 << 0.2 << 0.0 << 2;
    // A share of 1.1 lands past the rim, outside every slice.
    QTest::addRow("outside the rim")
        << quarterQuarterHalf << false << 360 << 45.0 << 1.1 << 0.0 << -1;
    // With 1, 0, 1 the zero slice has no angle. Slice 0 covers 0 to 180 and slice 2 covers 180 to
    // 360, so the empty slice never wins a click.
    QTest::addRow("a 0 has no slice, after it")
        << QList<double>{1, 0, 1} << false << 360 << 270.0 << 0.5 << 0.0 << 2;
    QTest::addRow("a 0 has no slice, before it")
        << QList<double>{1, 0, 1} << false << 360 << 90.0 << 0.5 << 0.0 << 0;
    // With rotation 270, the point at 135 degrees hits slice 0, which the unrotated pie puts at 0
    // to 90. The first slice has moved a quarter turn clockwise.
    QTest::addRow("rotation turns the first slice")
        << quarterQuarterHalf << false << 270 << 135.0 << 0.5 << 0.0 << 0;
    QTest::addRow("3D ellipse") << quarterQuarterHalf << true << 360 << 135.0 << 0.9 << 0.0 << 1;
    // At 200 degrees the rim lies on the lower half of the ellipse, and half the thickness below
    // it is the side wall of slice 2.
    QTest::addRow("3D side wall") << quarterQuarterHalf << true << 360 << 200.0 << 1.0 << 0.5 << 2;
    // One and a half thicknesses below the rim at 180 degrees falls past the wall's bottom edge.
    QTest::addRow("below the wall")
        << quarterQuarterHalf << true << 360 << 180.0 << 1.0 << 1.5 << -1;
}

void TestChartWidget::clickOnSlices() {
    QFETCH(QList<double>, values);
    QFETCH(bool, in3D);
    QFETCH(int, rotation);
    QFETCH(double, clockwise);
    QFETCH(double, share);
    QFETCH(double, wallShare);
    std::vector<ChartPoint> points;
    for (const double value : values)
        points.push_back({QString::number(points.size() + 1), value});
    ChartWidget chart;
    fill(chart, ChartSeries::Kind::Pie, points);
    ChartView3D view = viewOf(in3D ? View::LookingDown : View::Flat);
    view.setRotation(rotation);
    chart.model().setView3D(view);
    const ChartScene scene(chart.model(), QRectF(chart.rect()));
    QVERIFY(scene.pie());
    const PieGeometry &pie = *scene.pie();
    // Only the 3D view gives the pie a side wall; in the flat view its thickness is 0.
    QCOMPARE(pie.thickness() > 0, in3D);
    // The drop is wallShare times the thickness, so 0 stays on the top face and 0.5 lands halfway
    // down the wall.
    const QPointF position = onPie(pie, clockwise, share, wallShare * pie.thickness());
    QTEST(chart.pointAt(position.toPoint()), "index");
}

void TestChartWidget::clickedPointIsReported() {
    ChartWidget chart;
    fill(chart, ChartSeries::Kind::Bar, TypeCounts);
    chart.show();
    // The widget must be exposed on screen before mouse events sent by QTest reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy clicked(&chart, &ChartWidget::pointClicked);
    const ChartScene bars(chart.model(), QRectF(chart.rect()));
    const QRectF third = bars.bars()->bars()[2].front;

    // Bar 2 holds the value 12. The signal carries the point's index and its label.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, third.center().toPoint());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    QCOMPARE(clicked.at(0).at(1).toString(), QStringLiteral("商业用户"));

    // This point is 3 pixels right of bar 2 and 2 pixels above its bottom, which is in the gap, so
    // no signal is expected.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(third.right() + 3, third.bottom() - 2));
    // A right click on the bar is not reported either, so the count stays at 1.
    QTest::mouseClick(&chart, Qt::RightButton, {}, third.center().toPoint());
    QCOMPARE(clicked.count(), 1);

    // The same data as a pie: the option panel shows the second series.
    ChartSeries pie(ChartSeries::Kind::Pie, QStringLiteral("用户数"));
    pie.setPoints(TypeCounts);
    // addSeries returns the index of the new series, which is then made the shown one.
    chart.model().setActiveSeries(chart.model().addSeries(pie));
    const ChartScene slices(chart.model(), QRectF(chart.rect()));
    // The first slice spans 35 of 55, about 229 degrees from twelve o'clock, so a point at 90
    // degrees and half the radius lies in slice 0.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, onPie(*slices.pie(), 90, 0.5).toPoint());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toInt(), 0);
    QCOMPARE(clicked.at(1).at(1).toString(), QStringLiteral("普通用户"));
}

void TestChartWidget::savedImage_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    // A null format lets the file suffix choose PNG.
    QTest::addRow("png by its suffix") << "chart.png" << QByteArray() << QSize(600, 400);
    // Without a suffix the format has to be given; "BMP" is passed to both saving and loading.
    QTest::addRow("bitmap without a suffix") << "chart" << QByteArray("BMP") << QSize(480, 320);
}

// The picture has the widget's size, a white background and the red bars.
void TestChartWidget::savedImage() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    ChartWidget chart;
    fill(chart, ChartSeries::Kind::Bar, TypeCounts);
    // This resize overrides the 600 by 400 from fill, so the saved image must follow the widget's
    // current size.
    chart.resize(size);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // An empty QByteArray stands for no format and is passed as nullptr, not as an empty string.
    QVERIFY(chart.saveImage(path, format.isEmpty() ? nullptr : format.constData()));
    QImage saved;
    QVERIFY(saved.load(path, format.isEmpty() ? nullptr : format.constData()));
    QCOMPARE(saved.size(), size);
    // Two opposite corners are expected white, checking the background across the whole image.
    QCOMPARE(saved.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(saved.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::white));
    // The expected bar position is recomputed for the size used in this row.
    const ChartScene scene(chart.model(), QRectF(QPointF(0, 0), QSizeF(size)));
    QCOMPARE(saved.pixelColor(scene.bars()->bars()[0].front.center().toPoint()), QColor(Qt::red));
    // Saving into a folder that does not exist reports failure as false, not by throwing.
    QVERIFY(!chart.saveImage(dir.filePath(QStringLiteral("no/such/folder/chart.png"))));
}

QTEST_MAIN(TestChartWidget)
#include "tst_chartwidget.moc"
