// The plate model: exact fit, inverse, field centre, coincidence window and
// count.

#include "astrometry/plate_model.h"
#include "platform/failure.h"
#include "support/synthetic_field.h"

#include <QtTest>
#include <cfloat>
#include <cmath>

using astrometry::CoincidenceWindow;
using astrometry::PlanePoint;
using astrometry::PlateModel;
using astrometry::coincidenceWindow;
using astrometry::countCoincidences;
using astrometry::fitPlateModel;
using astrometry::imagePosition;
using astrometry::linearDeterminant;
using astrometry::scaledFieldCentre;

// Qt Test case for the plate model functions; each slot with a _data partner runs once for every
// row that partner adds.
class TestPlateModel : public QObject {
    Q_OBJECT
private slots:
    void fitReproducesModel_data();
    void fitReproducesModel();
    void fitWithoutModel_data();
    void fitWithoutModel();
    void inverse_data();
    void inverse();
    void noInverse_data();
    void noInverse();
    void fieldCentre_data();
    void fieldCentre();
    void window_data();
    void window();
    void windowOverflow_data();
    void windowOverflow();
    void coincidences_data();
    void coincidences();
    void coincidencesInSinglePrecision();
};

namespace {
// Minimal record with float Left and Top, passed as both the picks and the markers to
// countCoincidences in these tests; both fields start at zero.
struct Corner {
    float Left = 0, Top = 0;
};

// Inclusive absolute comparison; a NaN on either side gives false, so a NaN result fails the
// check.
bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }
} // namespace

void TestPlateModel::fitReproducesModel_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<double>("x3");
    QTest::addColumn<double>("y3");
    // The first two picks are fixed at (10, 15) and (500, 1); only the third varies from row to
    // row.
    QTest::newRow("identity-like") << 0.0 << 1.0 << false << 400.0 << 900.0;
    QTest::newRow("rotated 30") << 30.0 << 1.0 << false << 12.0 << 700.0;
    QTest::newRow("mirrored 145, scale 1.2") << 145.0 << 1.2 << true << 900.0 << 20.0;
    // The line through (10, 15) and (500, 1) passes y of about -13.3 at x = 1000, so the third
    // pick at (1000, 2) lies only about 15 pixels off it.
    QTest::newRow("nearly collinear picks") << 80.0 << 0.9 << true << 1000.0 << 2.0;
}

void TestPlateModel::fitReproducesModel()
{
    QFETCH(double, rotation);
    QFETCH(double, scale);
    QFETCH(bool, mirror);
    QFETCH(double, x3);
    QFETCH(double, y3);
    // The large offsets make the absolute size of the coefficients differ widely, which is why the
    // tolerance below scales with each wanted value.
    const PlateModel truth = synthetic::affineModel(rotation, scale, mirror, 360000.5, -72000.25);
    const PlanePoint picks[3] = {{10, 15}, {500, 1}, {x3, y3}};
    PlanePoint sky[3];
    for (int p = 0; p < 3; ++p)
        sky[p] = synthetic::forward(truth, picks[p].x, picks[p].y);

    // Three pick and sky pairs give six equations for the six coefficients, so a fit through
    // non-collinear picks should match the truth exactly.
    const std::optional<PlateModel> fit = fitPlateModel(picks, sky);
    QVERIFY(fit);
    const double got[6] = {fit->coefA, fit->coefB, fit->coefC, fit->coefD, fit->coefE, fit->coefF};
    const double want[6] = {truth.coefA, truth.coefB, truth.coefC, truth.coefD, truth.coefE, truth.coefF};
    // The allowed error is 1e-6 times the larger of 1 and the wanted value: for a coefficient of
    // 360000.5 that is about 0.36, and for one below 1 it is 1e-6 absolute.
    for (int c = 0; c < 6; ++c)
        QVERIFY2(near(got[c], want[c], 1e-6 * std::max(1.0, std::fabs(want[c]))),
                 qPrintable(QStringLiteral("coefficient %1: %2 vs %3").arg(c).arg(got[c], 0, 'g', 17).arg(want[c], 0, 'g', 17)));
    // The three picks land exactly on their stars.
    for (int p = 0; p < 3; ++p) {
        // Maps each pick forward through the fitted model; it must land within 1e-6 of the sky
        // point it was fitted to.
        const PlanePoint s = synthetic::forward(*fit, picks[p].x, picks[p].y);
        QVERIFY(near(s.x, sky[p].x, 1e-6) && near(s.y, sky[p].y, 1e-6));
    }
}

void TestPlateModel::fitWithoutModel_data()
{
    QTest::addColumn<double>("x3");
    QTest::addColumn<double>("y3");
    // Slope 14 / 490 from (10, 1) reaches y = 1 + 28 = 29 at x = 990, so the three picks are
    // collinear.
    QTest::newRow("on one line") << 990.0 << 29.0;      // (10,1), (500,15), (990,29)
    // The third pick repeats an earlier pick, so two of the three points coincide.
    QTest::newRow("third on the first") << 10.0 << 1.0;
    QTest::newRow("third on the second") << 500.0 << 15.0;
}

void TestPlateModel::fitWithoutModel()
{
    QFETCH(double, x3);
    QFETCH(double, y3);
    const PlanePoint picks[3] = {{10, 1}, {500, 15}, {x3, y3}};
    const PlanePoint sky[3] = {{1000, 2000}, {1400, 2100}, {1800, 1500}};
    // Degenerate picks must yield an empty optional whatever the sky points are.
    QVERIFY(!fitPlateModel(picks, sky));
}

void TestPlateModel::inverse_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("upright") << 0.0 << 1.0 << false << 123.0 << 456.0;
    QTest::newRow("mirrored 200") << 200.0 << 1.1 << true << 0.5 << 1023.25;
    // The model has no image bounds, so a point far outside the frame must still invert.
    QTest::newRow("outside the image") << 73.0 << 0.7 << false << -300.0 << 5000.0;
}

void TestPlateModel::inverse()
{
    QFETCH(double, rotation);
    QFETCH(double, scale);
    QFETCH(bool, mirror);
    QFETCH(double, x);
    QFETCH(double, y);
    const PlateModel model = synthetic::affineModel(rotation, scale, mirror, 360000, 72000);
    const PlanePoint sky = synthetic::forward(model, x, y);
    // Sky to image is the inverse of synthetic::forward; the round trip must come back within 1e-7
    // pixel.
    const std::optional<PlanePoint> back = imagePosition(model, sky.x, sky.y);
    QVERIFY(back);
    QVERIFY2(near(back->x, x, 1e-7) && near(back->y, y, 1e-7),
             qPrintable(QStringLiteral("%1, %2").arg(back->x, 0, 'g', 17).arg(back->y, 0, 'g', 17)));
}

void TestPlateModel::noInverse_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("e");
    QTest::newRow("never fitted") << 0.0 << 0.0 << 0.0 << 0.0;
    // 2 * 6 - 3 * 4 = 0, so the linear part is singular although no coefficient is zero.
    QTest::newRow("A E = B D") << 2.0 << 3.0 << 4.0 << 6.0;
    // With d and e both zero, the determinant is 1.5 * 0 - (-0.5) * 0 = 0.
    QTest::newRow("one row zero") << 1.5 << -0.5 << 0.0 << 0.0;
}

void TestPlateModel::noInverse()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, d);
    QFETCH(double, e);
    const PlateModel model{a, b, 100, d, e, 200};
    // Exact comparison: each row's products cancel exactly in floating point.
    QCOMPARE(linearDeterminant(model), 0.0);
    // A zero determinant must give no image position rather than a division by zero.
    QVERIFY(!imagePosition(model, 500, 600));
}

void TestPlateModel::fieldCentre_data()
{
    QTest::addColumn<QList<double>>("ra");  // h m s
    QTest::addColumn<int>("sign");
    QTest::addColumn<QList<double>>("dec"); // d m s
    QTest::addColumn<double>("expectedX");
    QTest::addColumn<double>("expectedY");
    // The sign covers minutes and seconds too.
    QTest::newRow("south") << QList<double>{1, 30, 0} << -1 << QList<double>{12, 30, 0} << 22.5 * 3600 << -12.5 * 3000;
    // 23h59m60s totals exactly 24h, giving 360 degrees with no wrap to 0. 0 degrees 0 minutes 36
    // seconds is 0.01 degree, giving 30.
    QTest::newRow("north") << QList<double>{23, 59, 60} << 1 << QList<double>{0, 0, 36} << 360.0 * 3600 << 0.01 * 3000;
    // A negative sign on a zero angle must still give zero; near() accepts -0.0.
    QTest::newRow("zero") << QList<double>{0, 0, 0} << -1 << QList<double>{0, 0, 0} << 0.0 << 0.0;
}

void TestPlateModel::fieldCentre()
{
    QFETCH(QList<double>, ra);
    QFETCH(int, sign);
    QFETCH(QList<double>, dec);
    QFETCH(double, expectedX);
    QFETCH(double, expectedY);
    const PlanePoint c = scaledFieldCentre(ra[0], ra[1], ra[2], sign, dec[0], dec[1], dec[2], 3600, 3000);
    QVERIFY2(near(c.x, expectedX, 1e-6), qPrintable(QString::number(c.x, 'g', 17)));
    QVERIFY2(near(c.y, expectedY, 1e-6), qPrintable(QString::number(c.y, 'g', 17)));
}

void TestPlateModel::window_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // Each row fits low = round(-4 - T) and high = round(-4 + T), with halves going to even, so T
    // = 0 gives an empty window at -4.
    QTest::newRow("T = 0") << 0.0 << -4 << -4;
    QTest::newRow("T = 2.5") << 2.5 << -6 << -2;   // -6.5 and -1.5, halves to even
    QTest::newRow("T = 0.5") << 0.5 << -4 << -4;   // -4.5 and -3.5
    QTest::newRow("T = 1.5") << 1.5 << -6 << -2;   // -5.5 and -2.5
    QTest::newRow("T = 10") << 10.0 << -14 << 6;
    // 32764 puts low exactly at -32768, the smallest 16-bit value.
    QTest::newRow("16-bit edge") << 32764.0 << -32768 << 32760;
}

void TestPlateModel::window()
{
    QFETCH(double, threshold);
    QFETCH(int, low);
    QFETCH(int, high);
    const CoincidenceWindow w = coincidenceWindow(threshold);
    QCOMPARE(w.low, low);
    QCOMPARE(w.high, high);
}

void TestPlateModel::windowOverflow_data()
{
    QTest::addColumn<double>("threshold");
    // One more than the edge row pushes low to -32769, outside 16 bits.
    QTest::newRow("low below 16 bits") << 32765.0;
    QTest::newRow("high above 16 bits") << -32770.0;
    // A huge or infinite threshold must raise Overflow rather than wrap or saturate.
    QTest::newRow("huge") << 1e30;
    QTest::newRow("infinite") << double(INFINITY);
}

void TestPlateModel::windowOverflow()
{
    QFETCH(double, threshold);
    // If no Failure is thrown the row fails at QFAIL; any other exception type is not caught here.
    try {
        coincidenceWindow(threshold);
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.code(), FailureCode::Overflow);
    }
}

void TestPlateModel::coincidences_data()
{
    // One marker with its corner at (100, 200); T = 10 gives low -14, high 6.
    QTest::addColumn<float>("pickLeft");
    QTest::addColumn<float>("pickTop");
    QTest::addColumn<int>("expected");
    // The row passes when pick - marker lies strictly between low and high on both axes: 96 - 100
    // = -4.
    QTest::newRow("centred") << 96.0f << 196.0f << 1;
    // 86 - 100 = -14 equals low, and 106 - 100 = 6 equals high, so both ends of the window are
    // excluded.
    QTest::newRow("left + low exactly") << 86.0f << 196.0f << 0;
    QTest::newRow("left + high exactly") << 106.0f << 196.0f << 0;
    QTest::newRow("top + low exactly") << 96.0f << 186.0f << 0;
    QTest::newRow("top + high exactly") << 96.0f << 206.0f << 0;
    // 86.001 - 100 = -13.999 is just above low on both axes, so the pick counts.
    QTest::newRow("just inside low") << 86.001f << 186.001f << 1;
    QTest::newRow("just inside high") << 105.999f << 205.999f << 1;
    // The left offset of -4 is inside, but the top offset of 230 - 200 = 30 is not, so both axes
    // must be inside.
    QTest::newRow("inside along one axis only") << 96.0f << 230.0f << 0;
}

void TestPlateModel::coincidences()
{
    QFETCH(float, pickLeft);
    QFETCH(float, pickTop);
    QFETCH(int, expected);
    const Corner marker{100, 200};
    const Corner pick{pickLeft, pickTop};
    QCOMPARE(countCoincidences(&pick, 1, &marker, 1, coincidenceWindow(10)), expected);

    // A pick near two markers counts twice; two picks near one marker too.
    const Corner twoMarkers[2] = {marker, marker};
    // Every pick and marker pair is counted separately, so duplicated markers or picks double the
    // count.
    QCOMPARE(countCoincidences(&pick, 1, twoMarkers, 2, coincidenceWindow(10)), 2 * expected);
    const Corner twoPicks[2] = {pick, pick};
    QCOMPARE(countCoincidences(twoPicks, 2, &marker, 1, coincidenceWindow(10)), 2 * expected);
    // With T = 0 nothing ever coincides.
    QCOMPARE(countCoincidences(&pick, 1, &marker, 1, coincidenceWindow(0)), 0);
}

void TestPlateModel::coincidencesInSinglePrecision()
{
    // A marker whose corner plus the high offset rounds down in single
    // precision: a pick on that rounded sum lies on the boundary (no
    // coincidence), although in double precision it would lie inside.
    float left = 120.3f;
    // Matches coincidenceWindow(10).high, as the window rows show.
    const int high = 6;
    // Steps left up one float at a time until the single-precision sum comes out strictly below
    // the exact double sum, that is, until it rounds down.
    while (float(left + float(high)) >= double(left) + high)
        left = std::nextafter(left, 200.0f);
    const Corner marker{left, 0};
    // A top of -4 lies inside (-14, 6), so only the left axis decides the outcome.
    const Corner pick{float(left + float(high)), -4};
    // Confirms that in double precision the pick is strictly inside the window.
    QVERIFY(double(pick.Left) < double(marker.Left) + high);
    QCOMPARE(countCoincidences(&pick, 1, &marker, 1, coincidenceWindow(10)), 0);
}

// Runs without a QApplication, because these tests use no widgets.
QTEST_APPLESS_MAIN(TestPlateModel)
#include "tst_plate_model.moc"
