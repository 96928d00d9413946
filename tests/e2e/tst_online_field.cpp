// A small field with few bright stars, as a user's frame often is: 15' at
// 10h20m +35°30', where the whole sky holds fewer than 8 stars. The
// program's own catalogue service, started as ./run.sh --online starts it,
// asks VizieR (a stand-in on 127.0.0.1 holding the field's faint stars) and
// the job solves on them; the full map's fainter download asks again.

#include "catalogue_service.h"
#include "main_window/form1.h"
#include "online_sky.h"
#include "sky.h"
#include "sky_index.h"
#include "support/asu_stand_in.h"
#include "support/index_file.h"
#include "support/sample_job.h"
#include "support/test_support.h"
#include "tools/sample_sky/sample_sky.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using namespace testing;

class TestOnlineField : public QObject {
    Q_OBJECT
private slots:
    void solvesOnVizieRsStars();
};

void TestOnlineField::solvesOnVizieRsStars()
{
    ScopedLocale locale(pointLocale());
    FormFixture f;
    Form1 &form = *f.form;

    sample_sky::SkyProjection projection = sample_sky::sampleProjection();
    projection.centreRaDeg = (10 + 20 / 60.0) * 15;
    projection.centreDecDeg = 35.5;
    projection.width = projection.height = 500; // 15' at 1.8" a pixel
    projection.x0 = projection.y0 = 250;
    const sample_sky::SampleSky field = sample_sky::makeSampleSky(7, projection);
    QVERIFY(field.image.save(f.path(QStringLiteral("field.png"))));

    // VizieR holds every star of the field, under USNO-A2.0 numbers; the
    // whole sky only those down to 11.5.
    std::vector<AsuStar> deep;
    std::vector<IndexStar> bright;
    for (const sample_sky::SampleStar &s : field.stars) {
        deep.push_back({s.id.mid(1).replace(u'_', u'-'), s.raDeg, s.decDeg, s.magnitude});
        if (s.magnitude <= 11.5)
            bright.push_back({s.raDeg, s.decDeg, float(s.magnitude)});
    }
    AsuStandIn vizier(deep);
    QTemporaryDir folder;
    QVERIFY(writeIndexFile(folder.filePath(QStringLiteral("index-tycho2-07.fits")), bright));
    QStringList problems;
    auto wholeSky = std::make_shared<catalogue::SkyIndex>(
        catalogue::SkyIndex::load(catalogue::SkyIndex::filesIn(folder.path()), &problems));
    QCOMPARE(problems, QStringList());
    catalogue::ConeQuery download;
    download.raDeg = projection.centreRaDeg;
    download.decDeg = projection.centreDecDeg;
    download.radiusArcmin = 11;
    download.magFaint = 14;
    QVERIFY(wholeSky->select(download).size() < 8);

    // The service as ./run.sh --online starts it: the sample's list, VizieR
    // with its kept answers, the whole sky.
    catalogue::Sky sky;
    sky.addList(serviceStars(sample_sky::makeSampleSky()), QStringLiteral("sample"));
    catalogue::OnlineSettings settings;
    settings.url = vizier.url();
    settings.cacheFolder = folder.filePath(QStringLiteral("downloaded"));
    sky.setOnline(std::make_shared<catalogue::OnlineSky>(settings));
    sky.setWholeSky(wholeSky);
    catalogue::Service service(std::move(sky));
    QVERIFY(service.start(0));
    form.catalogueHost = QStringLiteral("127.0.0.1:%1").arg(service.port());

    typeSampleJob(form, field);
    form.txt_url->setText(QStringLiteral("field.png"));
    form.txt_ra[0]->setText(QStringLiteral("10"));
    form.txt_ra[1]->setText(QStringLiteral("20"));
    form.txt_ra[2]->setText(QStringLiteral("0"));
    form.txt_dec[0]->setText(QStringLiteral("35"));
    form.txt_dec[1]->setText(QStringLiteral("30"));
    form.txt_dec[2]->setText(QStringLiteral("0"));
    form.txt_distance->setText(QStringLiteral("11"));

    form.DownloadData_Click();
    QCOMPARE(vizier.targets().size(), 1);
    form.SelectStar_Click();
    QCOMPARE(int(pickBrightStars(form, field).size()), 5);
    f.dialogs.questionAnswers = {MsgBoxResult::Yes, MsgBoxResult::Yes};
    form.startCalcul_Click();
    QVERIFY2(form.solutionValid, qPrintable(f.dialogs.messages().join(u'|')));
    QVERIFY(form.stars.starTotal >= 20);
    static const QRegularExpression usno(QStringLiteral("^U\\d{4}-\\d{8}$"));
    for (int k = 1; k <= form.stars.starTotal; ++k)
        QVERIFY2(usno.match(form.stars.starId[size_t(k)]).hasMatch(), qPrintable(form.stars.starId[size_t(k)]));

    // The full map goes fainter than the kept answer: VizieR again, and
    // that answer is kept beside the first.
    const int inUse = form.stars.starTotal;
    form.FullMap_Click();
    QCOMPARE(vizier.targets().size(), 2);
    QVERIFY(form.stars.starTotal > inUse);
    QCOMPARE(QDir(settings.cacheFolder).entryList(QDir::Files).size(), 2);
}

QTEST_MAIN(TestOnlineField)
#include "tst_online_field.moc"
