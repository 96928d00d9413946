// VizieR's answers kept for later: which later queries they answer without
// the network, that those answers are the ones VizieR would have given, and
// what becomes of the files in the folder that are not kept answers.

#include "answer_cache.h"
#include "cone_query.h"
#include "online_sky.h"
#include "support/asu_stand_in.h"
#include "support/online_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace catalogue;
using namespace testing;

// Lets ConeQuery be a QTest data column in laterQueries_data.
Q_DECLARE_METATYPE(catalogue::ConeQuery)

class TestAnswerCache : public QObject {
    Q_OBJECT
private slots:
    void laterQueries_data();
    void laterQueries();
    void filesInTheFolder_data();
    void filesInTheFolder();
    void answersInMemoryAreBounded();
};

namespace {
// Equal to the last bit: a kept answer is what VizieR would have answered.
bool sameStars(const std::vector<Star> &a, const std::vector<Star> &b)
{
    // Exact comparisons of the doubles: a kept answer must give back the very values VizieR gave.
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].id != b[k].id || a[k].raDeg != b[k].raDeg || a[k].decDeg != b[k].decDeg || a[k].magnitude != b[k].magnitude)
            return false;
    return true;
}

const QByteArray kKeptHeader = "# Sidelune kept answer 1\n# catalogue usnoa\n# centre 150 20\n# radius 20\n"
                               "# magnitudes 0 13\n# complete yes\n";
} // namespace

void TestAnswerCache::laterQueries_data()
{
    QTest::addColumn<ConeQuery>("first");
    QTest::addColumn<QString>("between"); // "", "VizieR stopped", "restart without VizieR"
    QTest::addColumn<ConeQuery>("later");
    QTest::addColumn<bool>("online"); // whether the later query asks VizieR

    const ConeQuery kept = coneQuery(150, 20, 20, 13);
    QTest::newRow("kept, then served with VizieR stopped") << kept << "VizieR stopped" << kept << false;
    // Centre about 3.1' from the kept one, so the 10' cone reaches 13.1' out, within the kept 20'.
    QTest::newRow("a smaller cone inside the kept one") << kept << "VizieR stopped" << coneQuery(150.05, 20.02, 10, 13)
                                                        << false;
    QTest::newRow("a brighter limit and fewer stars") << kept << "VizieR stopped" << coneQuery(150, 20, 20, 11.5, 1) << false;
    // Centre about 0.6' off, so the 15' cone stays within 20', and magnitude 12 is brighter than
    // the kept 13.
    QTest::newRow("kept answers read after a restart") << kept << "restart without VizieR" << coneQuery(150.01, 20, 15, 12)
                                                       << false;
    QTest::newRow("a fainter limit goes online") << kept << "" << coneQuery(150, 20, 20, 15) << true;
    // The centre lies about 11.3' from the kept one, so the 10' cone reaches 21.3' out, beyond the
    // kept 20'.
    QTest::newRow("a cone reaching outside goes online") << kept << "" << coneQuery(150.2, 20, 10, 13) << true;
    // Stars 1 to 5 of kOnlineField lie within 20' down to magnitude 15; -out.max 2 keeps two, so
    // the kept answer is not whole.
    QTest::newRow("an answer cut by -out.max covers nothing, not even itself")
        << coneQuery(150, 20, 20, 15, 2) << "" << coneQuery(150, 20, 20, 15, 2) << true;
    QTest::newRow("nor a smaller query") << coneQuery(150, 20, 20, 15, 2) << "" << coneQuery(150, 20, 5, 12, 1) << true;
}

// The twin answers `later` first; its request lands on the twin, so vizier's target count covers
// only this sky's requests.
void TestAnswerCache::laterQueries()
{
    QFETCH(ConeQuery, first);
    QFETCH(QString, between);
    QFETCH(ConeQuery, later);
    QFETCH(bool, online);
    QTemporaryDir folder;
    AsuStandIn vizier(kOnlineField);
    // What VizieR answers the later query, from a twin without a cache.
    AsuStandIn twin(kOnlineField);
    QString source, unavailable;
    const std::optional<std::vector<Star>> expected =
        OnlineSky(onlineSettings(twin.url(), {})).select(later, &source, &unavailable);
    QVERIFY2(expected, qPrintable(unavailable));

    // Held by pointer so that a restart can replace it with a new OnlineSky reading the same
    // folder.
    auto sky = std::make_unique<OnlineSky>(onlineSettings(vizier.url(), folder.path()));
    QVERIFY(sky->select(first, &source, &unavailable));
    QVERIFY2(source.startsWith(QStringLiteral("VizieR (USNO-A2.0")), qPrintable(source));
    // The first answer went online and was kept as one file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    // Stopped only in the rows that must be served from the folder, so a network attempt there
    // gets no answer.
    if (!between.isEmpty())
        vizier.stop();
    if (between == u"restart without VizieR") {
        SaidLines said;
        // The new sky reports the kept answers it found in the folder while it is built, before
        // any query.
        sky = std::make_unique<OnlineSky>(onlineSettings(vizier.url(), folder.path()), said.sink());
        QCOMPARE(said.lines, QStringList{QStringLiteral("1 kept answers in %1").arg(folder.path())});
    }

    const std::optional<std::vector<Star>> answer = sky->select(later, &source, &unavailable);
    QVERIFY2(answer, qPrintable(unavailable));
    QVERIFY2(sameStars(*answer, *expected), qPrintable(source));
    // The first query always reached VizieR; the later one adds a second target only when it goes
    // online.
    QCOMPARE(vizier.targets().size(), online ? 2 : 1);
    QVERIFY2(source.startsWith(online ? QStringLiteral("VizieR") : QStringLiteral("the kept answers in ") + folder.path()),
             qPrintable(source));
}

// Each row puts one file in the folder; `said` is what the log must show right after the file's
// path.
void TestAnswerCache::filesInTheFolder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said"); // after the file's path, at opening or at the query
    QTest::addColumn<bool>("served");  // whether the query is answered from the file

    QTest::newRow("a kept answer") << kKeptHeader + "# stars 1\nU1050-00000004 150.3 20 10\n" << "" << true;
    QTest::newRow("a foreign file") << QByteArray("my notes\n") << ": not a kept answer, left out" << false;
    QTest::newRow("an empty file") << QByteArray() << ": not a kept answer, left out" << false;
    QTest::newRow("a damaged description") << QByteArray(kKeptHeader).replace("# radius 20", "# radius twenty") +
                                                  "# stars 0\n"
                                           << ": damaged description \"# radius twenty\", left out" << false;
    QTest::newRow("a description without its count") << kKeptHeader + "U1050-00000004 150.3 20 10\n"
                                                     << ": damaged description (no stars), left out" << false;
    QTest::newRow("fewer stars than announced") << kKeptHeader + "# stars 3\nU1050-00000004 150.3 20 10\n"
                                                << ": 1 stars where it announces 3, left out" << false;
    QTest::newRow("a damaged star") << kKeptHeader + "# stars 1\nU1050-00000004 150.3 north 10\n"
                                    << ": line 8: declination must be a number of degrees" << false;
}

void TestAnswerCache::filesInTheFolder()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    QFETCH(bool, served);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("answer.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    AsuStandIn vizier(kOnlineField);
    SaidLines log;
    OnlineSky sky(onlineSettings(vizier.url(), folder.path()), log.sink());
    QString source, unavailable;
    const std::optional<std::vector<Star>> answer = sky.select(coneQuery(150, 20, 20, 13), &source, &unavailable);
    QVERIFY2(answer, qPrintable(unavailable));
    QCOMPARE(source.startsWith(QStringLiteral("the kept answers in")), served);
    if (!said.isEmpty()) {
        // Exactly one log line names this file with the expected message.
        const QStringList named = log.lines.filter(path + said);
        QVERIFY2(named.size() == 1, qPrintable(log.lines.join(u'\n')));
    }
    // Never deleted: the user may want to see what was wrong with it.
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
}

// Each answer is a cone centred on RA 10k degrees, too far apart for one query to be covered by
// two, so every lookup needs its own answer.
void TestAnswerCache::answersInMemoryAreBounded()
{
    // More answers than memory holds: each is read again when needed, and
    // answers as when it was kept.
    QTemporaryDir folder;
    AnswerCache cache(folder.path());
    QStringList said;
    cache.open(&said);
    // Three more than memory holds, so at least three answers must be read back from their files.
    const size_t count = AnswerCache::kAnswersInMemory + 3;
    for (size_t k = 0; k < count; ++k) {
        const KeptCone cone{QStringLiteral("usnoa"), 10.0 * double(k), 0, 5, 0, 13, true};
        QString why;
        QVERIFY2(cache.keep(cone, {{QStringLiteral("U%1").arg(k), 10.0 * double(k), 0.01, 12}}, &why), qPrintable(why));
    }
    QCOMPARE(cache.size(), count);
    for (size_t k = 0; k < count; ++k) {
        QString file, problem;
        // A 4' query inside the 5' cone of answer k.
        const auto stars = cache.starsCovering(QStringLiteral("usnoa"), coneQuery(10.0 * double(k), 0, 4, 13), &file, &problem);
        QVERIFY2(stars && stars->size() == 1, qPrintable(problem));
        QCOMPARE(stars->front().id, QStringLiteral("U%1").arg(k));
        // The declination read back equals the one kept.
        QCOMPARE(stars->front().decDeg, 0.01);
    }
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestAnswerCache)
#include "tst_answer_cache.moc"
