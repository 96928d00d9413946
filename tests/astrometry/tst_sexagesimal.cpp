// Sexagesimal texts and parts.

#include "astrometry/sexagesimal.h"

#include <cmath>
#include <QtTest>

using astrometry::FormatRightAscension;
using astrometry::FormatSexagesimal;
using astrometry::SplitRightAscension;
using astrometry::SplitSexagesimal;

// Qt Test case for the sexagesimal formatting and splitting functions, including right-ascension
// wrapping.
class TestSexagesimal : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void split_data();
    void split();
    void rightAscension_data();
    void rightAscension();
};

void TestSexagesimal::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");
    const QString deg = QStringLiteral("\u00b0");
    QTest::newRow("12.5 h") << 12.5 << "h" << "12h30'0''";
    QTest::newRow("-33.2625 deg") << -33.2625 << deg << "-33" + deg + "15'45''";
    // The minus sign is kept even though the whole part prints as 0; compare the split row for
    // -0.5, which has no sign.
    QTest::newRow("-0.5 deg") << -0.5 << deg << "-0" + deg + "30'0''";
    QTest::newRow("zero") << 0.0 << "h" << "0h0'0''";
    // Negative zero prints with no minus sign.
    QTest::newRow("minus zero") << -0.0 << "h" << "0h0'0''";
    QTest::newRow("1.5 h") << 1.5 << "h" << "1h30'0''";
    QTest::newRow("1h1m5s") << 1.0 + 1.0 / 60 + 5.0 / 3600 << "h" << "1h1'5''";
    // Seconds are rounded to two decimals, then to a whole number.
    QTest::newRow("31.4951 s") << 31.4951 / 3600 << "h" << "0h0'32''";
    QTest::newRow("30.4951 s") << 30.4951 / 3600 << "h" << "0h0'30''";
    // 60 seconds and 60 minutes carry.
    QTest::newRow("carry to whole") << 1.9999999 << "h" << "2h0'0''";
    QTest::newRow("carry to minute") << 1.0 + 4.0 / 60 + 59.8 / 3600 << "h" << "1h5'0''";
    // The whole part is printed in full even beyond the 16-bit range.
    QTest::newRow("beyond 16 bits") << 40000.5 << deg << "40000" + deg + "30'0''";
    QTest::newRow("no number") << std::nan("") << deg << "NaN";
}

void TestSexagesimal::format()
{
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    QCOMPARE(FormatSexagesimal(value, unit), expected);
}

void TestSexagesimal::split_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("seconds");
    QTest::newRow("-12.5") << -12.5 << -12 << 30 << 0.0;
    QTest::newRow("1h1m5.25s") << 1.0 + 1.0 / 60 + 5.25 / 3600 << 1 << 1 << 5.25;
    // Seconds are kept to four decimals: 11.12346 becomes 11.1235.
    QTest::newRow("four decimals") << 22.0 + 1.0 / 60 + 11.12346 / 3600 << 22 << 1 << 11.1235;
    // The sign sits only on the whole part, so a value between -1 and 0 loses it in the parts.
    QTest::newRow("between -1 and 0 has no sign") << -0.5 << 0 << 30 << 0.0;
    // Negative infinity gives zero whole and minutes and NaN seconds.
    QTest::newRow("infinity has no parts") << -HUGE_VAL << 0 << 0 << std::nan("");
}

namespace {
// The parts `split` gives for `value` against the row's whole, minutes and
// seconds.
void checkParts(void (*split)(double, int &, int &, double &), double value)
{
    QFETCH(int, whole);
    QFETCH(int, minutes);
    QFETCH(double, seconds);
    // The sentinel 99 makes a split that leaves an output unwritten fail the comparison.
    int w = 99, m = 99;
    double s = 99;
    split(value, w, m, s);
    QCOMPARE(w, whole);
    QCOMPARE(m, minutes);
    // NaN never compares equal, so an expected NaN is checked with isnan.
    QVERIFY2(std::isnan(seconds) ? std::isnan(s) : std::fabs(s - seconds) < 1e-9,
             qPrintable(QString::number(s, 'g', 17)));
}
} // namespace

void TestSexagesimal::split()
{
    QFETCH(double, value);
    checkParts(SplitSexagesimal, value);
}

void TestSexagesimal::rightAscension_data()
{
    // As the read-outs show it, and as the calibration boxes take it.
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("seconds");
    QTest::newRow("within the day") << 12.5 << "12h30'0''" << 12 << 30 << 0.0;
    // 24.01 h wraps to 0.01 h, which is 36 s.
    QTest::newRow("east of 0h, past 24h") << 24.01 << "0h0'36''" << 0 << 0 << 36.0;
    // -0.1 h wraps to 23.9 h, which is 23h54m.
    QTest::newRow("west of 0h, below 0") << -0.1 << "23h54'0''" << 23 << 54 << 0.0;
    // The text rounds up to 24h and wraps to 0h, while the parts keep 23, 59 and 59.9 unrounded.
    QTest::newRow("rounds to 24h") << 23 + 59 / 60.0 + 59.9 / 3600 << "0h0'0''" << 23 << 59 << 59.9;
    // Here the parts also wrap to zero, because the seconds reach 60 and carry past 24h.
    QTest::newRow("seconds round to 60") << 24 - 1e-9 << "0h0'0''" << 0 << 0 << 0.0;
    QTest::newRow("minus zero") << -0.0 << "0h0'0''" << 0 << 0 << 0.0;
    // Two whole turns are removed: 48.5 h gives 0.5 h.
    QTest::newRow("two turns") << 48.5 << "0h30'0''" << 0 << 30 << 0.0;
    // NaN gives the text "NaN" and zero whole and minutes with NaN seconds.
    QTest::newRow("no number") << std::nan("") << "NaN" << 0 << 0 << std::nan("");
}

void TestSexagesimal::rightAscension()
{
    QFETCH(double, hours);
    QFETCH(QString, text);
    QCOMPARE(FormatRightAscension(hours), text);
    checkParts(SplitRightAscension, hours);
}

QTEST_MAIN(TestSexagesimal)
#include "tst_sexagesimal.moc"
