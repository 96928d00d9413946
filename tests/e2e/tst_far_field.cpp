// Jobs far from the sample sky, as a user does them on their own frame: the
// program's own catalogue service started as ./run.sh starts it (the sample's
// star list beside the whole sky, here a small index file of the test's own,
// right ascensions in 0..360), a frame rendered round the field, the
// download, five picks, the solve, and a click read out.

#include "astrometry/sexagesimal.h"
#include "catalogue_service.h"
#include "main_window/form1.h"
#include "sky.h"
#include "sky_index.h"
#include "support/catalogue_fixture.h"
#include "support/index_file.h"
#include "support/sample_job.h"
#include "support/test_support.h"
#include "tools/sample_sky/sample_sky.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace testing;
using astrometry::Mark;

class TestFarField : public QObject {
    Q_OBJECT
private slots:
    void solvesFromTheWholeSky_data();
    void solvesFromTheWholeSky();
};

namespace {
// Hours and degrees of a "Clic:" line; false when it is not one.
bool readClick(const QString &line, double *raHours, double *decDeg)
{
    static const QRegularExpression click(QStringLiteral("^Clic: (\\d+)h(\\d+)'(\\d+)''  (-?)(\\d+)\u00b0(\\d+)'(\\d+)''$"));
    const QRegularExpressionMatch m = click.match(line);
    if (!m.hasMatch())
        return false;
    *raHours = m.captured(1).toInt() + m.captured(2).toInt() / 60.0 + m.captured(3).toInt() / 3600.0;
    *decDeg = (m.captured(4).isEmpty() ? 1 : -1) *
              (m.captured(5).toInt() + m.captured(6).toInt() / 60.0 + m.captured(7).toInt() / 3600.0);
    return true;
}
} // namespace

void TestFarField::solvesFromTheWholeSky_data()
{
    // The field centre as typed: hours, minutes, seconds; degrees, minutes.
    QTest::addColumn<QList<int>>("centre");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("acrossZero"); // picks and a click either side of 0h
    QTest::newRow("8h51m +11d49'") << QList<int>{8, 51, 0, 11, 49} << quint64(77) << false;
    QTest::newRow("across 0h at +56d44'") << QList<int>{23, 59, 30, 56, 44} << quint64(7822) << true;
}

void TestFarField::solvesFromTheWholeSky()
{
    QFETCH(QList<int>, centre);
    QFETCH(quint64, seed);
    QFETCH(bool, acrossZero);
    ScopedLocale locale(pointLocale());
    FormFixture f;
    Form1 &form = *f.form;

    sample_sky::SkyProjection projection = sample_sky::sampleProjection();
    projection.centreRaDeg = (centre[0] + centre[1] / 60.0 + centre[2] / 3600.0) * 15;
    projection.centreDecDeg = centre[3] + centre[4] / 60.0;
    const sample_sky::SampleSky far = sample_sky::makeSampleSky(seed, projection);
    QVERIFY(far.image.save(f.path(QStringLiteral("far.png"))));

    // The service as ./run.sh starts it: the sample's list, and the whole sky.
    QTemporaryDir catalogueFolder;
    std::vector<IndexStar> wholeSky;
    for (const sample_sky::SampleStar &s : far.stars)
        wholeSky.push_back({s.raDeg, s.decDeg, float(s.magnitude)});
    const QString indexFile = catalogueFolder.filePath(QStringLiteral("index-tycho2-07.fits"));
    QVERIFY(writeIndexFile(indexFile, wholeSky));
    const sample_sky::SampleSky sample = sample_sky::makeSampleSky();
    catalogue::Sky sky;
    sky.addList(serviceStars(sample));
    QStringList problems;
    sky.setWholeSky(std::make_shared<catalogue::SkyIndex>(
        catalogue::SkyIndex::load(catalogue::SkyIndex::filesIn(catalogueFolder.path()), &problems)));
    QCOMPARE(problems, QStringList());
    catalogue::Service service(std::move(sky));
    bypassProxyForLoopback();
    QVERIFY(service.start(0));
    form.catalogueHost = QStringLiteral("127.0.0.1:%1").arg(service.port());

    // The job as typed for this frame.
    typeSampleJob(form, far);
    form.txt_url->setText(QStringLiteral("far.png"));
    const int ra[3] = {centre[0], centre[1], centre[2]}, dec[3] = {centre[3], centre[4], 0};
    for (size_t i = 0; i < 3; ++i) {
        form.txt_ra[i]->setText(QString::number(ra[i]));
        form.txt_dec[i]->setText(QString::number(dec[i]));
    }

    form.DownloadData_Click();
    QCOMPARE(service.receivedTargets().size(), 1);
    const QByteArray sent = QStringLiteral("ra=%1+%2+%3&dec=%4+%5+0").arg(ra[0]).arg(ra[1]).arg(ra[2]).arg(dec[0]).arg(dec[1]).toLatin1();
    QVERIFY2(service.receivedTargets()[0].contains(sent), service.receivedTargets()[0].constData());

    form.SelectStar_Click();
    const std::vector<sample_sky::SampleStar> picked = pickBrightStars(form, far);
    QCOMPARE(int(picked.size()), 5);
    QVERIFY(form.selectionDone);
    const auto eastOfZero = [](double raDeg) { return raDeg < 180; };
    if (acrossZero) {
        const auto east = std::count_if(picked.begin(), picked.end(), [&](const auto &s) { return eastOfZero(s.raDeg); });
        QVERIFY2(east > 0 && east < 5, "the picks lie on one side of 0h");
    }
    f.dialogs.questionAnswers = {MsgBoxResult::Yes, MsgBoxResult::Yes};
    form.startCalcul_Click();
    QVERIFY2(form.solutionValid, qPrintable(f.dialogs.messages().join(u'|')));
    QVERIFY(form.stars.starTotal > 20);
    for (int k = 1; k <= form.stars.starTotal; ++k)
        QVERIFY2(form.stars.starId[size_t(k)].startsWith(QStringLiteral("UT2-")), qPrintable(form.stars.starId[size_t(k)]));

    // Each picked star's marker sits on it: the whole sky's star at its place.
    for (const sample_sky::SampleStar &s : picked) {
        const QString id = catalogue::skyStarId(s.raDeg, s.decDeg);
        int best = 0;
        double bestDistance = 1e9;
        for (int k = 1; k <= form.stars.starCount; ++k) {
            const Mark &m = form.star[size_t(k)];
            const double d = std::hypot(m.Left + m.Height / 2 - s.pixel.x(), m.Top + m.Height / 2 - s.pixel.y());
            if (m.Visible && d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        }
        QVERIFY2(best > 0 && bestDistance < 3, qPrintable(QStringLiteral("%1: %2 px").arg(id).arg(bestDistance)));
    }

    // A click on a star (east of 0h across it) reads its position.
    const std::vector<sample_sky::SampleStar> candidates = sample_sky::brightStars(far, 200, 15, 20, 60);
    const auto target = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const auto &s) { return !acrossZero || (eastOfZero(s.raDeg) && s.raDeg > 0.02); });
    QVERIFY(target != candidates.end());
    form.Picture1_MouseMove(Qt::NoButton, {}, float(target->pixel.x()), float(target->pixel.y()));
    form.Picture1_Click();
    const QString line = form.status->item(0)->text();
    double raHours = 0, decDeg = 0;
    QVERIFY2(readClick(line, &raHours, &decDeg), qPrintable(line));
    if (acrossZero)
        QVERIFY2(line.startsWith(QStringLiteral("Clic: 0h")), qPrintable(line));
    // Within a pixel or two of the star, through an affine plate.
    const double raOff = std::remainder(raHours - target->raDeg / 15, 24) * 3600;
    QVERIFY2(std::fabs(raOff) < 3, qPrintable(QStringLiteral("%1: %2 s of time off").arg(line).arg(raOff)));
    QVERIFY2(std::fabs(decDeg - target->decDeg) * 3600 < 20, qPrintable(line));
}

QTEST_MAIN(TestFarField)
#include "tst_far_field.moc"
