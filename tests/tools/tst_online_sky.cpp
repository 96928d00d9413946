// The deep sky online: the request VizieR gets, its answers read into stars,
// VizieR failing in every way, and the service program's options. VizieR is
// a stand-in on 127.0.0.1 (support/asu_stand_in.h).

#include "asu_answer.h"
#include "catalogue_service.h"
#include "online_sky.h"
#include "sky.h"
#include "sky_index.h"
#include "support/asu_stand_in.h"
#include "support/online_fixture.h"
#include "support/index_file.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace catalogue;
using namespace testing;

// Both declarations let QTest::addColumn and QFETCH carry a ConeQuery and a vector of AsuStar as
// data columns; the data functions below would not compile without them.
Q_DECLARE_METATYPE(catalogue::ConeQuery)
Q_DECLARE_METATYPE(std::vector<testing::AsuStar>)

class TestOnlineSky : public QObject {
    Q_OBJECT
private slots:
    void request_data();
    void request();
    void answers_data();
    void answers();
    void answerBodies_data();
    void answerBodies();
    void failures_data();
    void failures();
    void triesAgainAfterTheRest();
    void otherQueriesGoOn();
    void serviceProgram();
    void badOptions_data();
    void badOptions();
};

namespace {
// Keeps the answer's order, so comparing against an ordered list also checks that stars come
// brightest first.
QStringList idsOf(const std::vector<Star> &stars)
{
    QStringList ids;
    for (const Star &s : stars)
        ids << s.id;
    return ids;
}

// Builds the query string that VizieR is expected to receive. The magnitude column appears twice:
// once as the range constraint and once as the sort key. Centre, radius and range are pasted in as
// given, so callers pass them already percent-encoded ("%20" for the space, "%2B" for the plus).
// For example, ("I/252/out", "1%20%2B2", "5", "Rmag", "0..12", "USNO-A2.0,Rmag", 8) gives
// "-source=I/252/out&-c=1%20%2B2&-c.rm=5&Rmag=0..12&-sort=Rmag&-out=USNO-A2.0,Rmag&-out.add=_RAJ,_DEJ&-oc.form=dec&-out.max=8".
QString queryPart(const char *source, const char *centre, const char *radius, const char *magColumn, const char *range,
                  const char *out, int outMax)
{
    const QString mag = QLatin1String(magColumn);
    return QStringLiteral("-source=") + QLatin1String(source) + QStringLiteral("&-c=") + QLatin1String(centre) +
           QStringLiteral("&-c.rm=") + QLatin1String(radius) + u'&' + mag + u'=' + QLatin1String(range) +
           QStringLiteral("&-sort=") + mag + QStringLiteral("&-out=") + QLatin1String(out) +
           QStringLiteral("&-out.add=_RAJ,_DEJ&-oc.form=dec&-out.max=") + QString::number(outMax);
}
} // namespace

void TestOnlineSky::request_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<ConeQuery>("query");
    // Holds only the part after "?"; request() puts "/viz-bin/asu-tsv?" in front of it.
    QTest::addColumn<QString>("expected"); // the query part of the target, as sent

    // The centre is rounded to six decimals, so 23.708333333 becomes 23.708333. A northern
    // declination carries an explicit sign, encoded as %2B.
    QTest::newRow("USNO-A2.0 as the program asks")
        << "usnoa" << coneQuery(23.708333333, 22.019722222, 20, 13)
        << queryPart("I/252/out", "23.708333%20%2B22.019722", "20", "Rmag", "0..13", "USNO-A2.0,Rmag", 5001);
    // A southern declination is sent with a plain '-'. The radius and the limit keep their short
    // form ("7.5", "0..14.5"), while the centre always has six decimals.
    QTest::newRow("UCAC4, south, decimal radius and limit")
        << "ucac4" << coneQuery(100, -45.5, 7.5, 14.5)
        << queryPart("I/322A/out", "100.000000%20-45.500000", "7.5", "f.mag", "0..14.5", "UCAC4,f.mag", 5001);
    // 0.0000001 rounds to 0.000000, and -0.25 keeps its sign even though its whole-degree part is
    // zero.
    QTest::newRow("Gaia DR3, RA just above 0, south below one degree")
        << "gaia" << coneQuery(0.0000001, -0.25, 10, 16)
        << queryPart("I/355/gaiadr3", "0.000000%20-0.250000", "10", "Gmag", "0..16", "Source,Gmag", 5001);
    // 359.9999999 rounds to 360.000000 at six decimals, and the expected text wraps it to
    // 0.000000.
    QTest::newRow("RA rounding up to 360 is 0")
        << "usnoa" << coneQuery(359.9999999, 89.9, 5, 12)
        << queryPart("I/252/out", "0.000000%20%2B89.900000", "5", "Rmag", "0..12", "USNO-A2.0,Rmag", 5001);
    QTest::newRow("RA near 360")
        << "usnoa" << coneQuery(359.99, 10, 5, 12)
        << queryPart("I/252/out", "359.990000%20%2B10.000000", "5", "Rmag", "0..12", "USNO-A2.0,Rmag", 5001);
    // A query for 7 stars is expected to send -out.max=8, which is nout + 1.
    QTest::newRow("nout 7 asks one row more") << "usnoa" << coneQuery(150, 20, 20, 13, 7)
                                              << queryPart("I/252/out", "150.000000%20%2B20.000000", "20", "Rmag",
                                                         "0..13", "USNO-A2.0,Rmag", 8);
    // A nout of 20000 is expected to be capped at -out.max=10000.
    QTest::newRow("nout beyond what an answer lists") << "usnoa" << coneQuery(150, 20, 20, 13, 20000)
                                                      << queryPart("I/252/out", "150.000000%20%2B20.000000", "20",
                                                                 "Rmag", "0..13", "USNO-A2.0,Rmag", 10000);
}

void TestOnlineSky::request()
{
    QFETCH(QString, catalogue);
    QFETCH(ConeQuery, query);
    QFETCH(QString, expected);
    // The server has no stars here; only the request it records matters.
    AsuStandIn vizier;
    OnlineSky online(onlineSettings(vizier.url(), {}, catalogue));
    QString source, unavailable;
    QVERIFY2(online.select(query, &source, &unavailable), qPrintable(unavailable));
    // Exactly one request: select must neither retry nor send a second query for one cone.
    QCOMPARE(vizier.targets().size(), 1);
    QCOMPARE(QString::fromLatin1(vizier.targets()[0]), QStringLiteral("/viz-bin/asu-tsv?") + expected);
}

void TestOnlineSky::answers_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<std::vector<AsuStar>>("stars");
    QTest::addColumn<ConeQuery>("query");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("source");

    // The limit 13 leaves out the two fainter field stars; the order expected is by magnitude, not
    // by number.
    QTest::newRow("USNO-A2.0 numbers, the cone and the range, brightest first")
        << "usnoa" << kOnlineField << coneQuery(150, 20, 20, 13) << QStringList{"U1050-00000004", "U1050-00000002", "U1050-00000001"}
        << "VizieR (USNO-A2.0)";
    // Raising the limit to 15 adds stars 3 and 5 at the end, after the brighter ones.
    QTest::newRow("a fainter range")
        << "usnoa" << kOnlineField << coneQuery(150, 20, 20, 15)
        << QStringList{"U1050-00000004", "U1050-00000002", "U1050-00000001", "U1050-00000003", "U1050-00000005"}
        << "VizieR (USNO-A2.0)";
    // nout 2 asks for 3 rows. The source names the cut, and only the two brightest are kept from
    // the three rows.
    QTest::newRow("nout: the brightest, from an answer cut by -out.max")
        << "usnoa" << kOnlineField << coneQuery(150, 20, 20, 15, 2) << QStringList{"U1050-00000004", "U1050-00000002"}
        << "VizieR (USNO-A2.0, cut at 3 rows)";
    // A UCAC4 identifier is expected back with the "UC4-" prefix.
    QTest::newRow("a UCAC4 row") << "ucac4" << std::vector<AsuStar>{{"345-123456", 150.01, 20.0, 12.5}}
                                 << coneQuery(150, 20, 20, 13) << QStringList{"UC4-345-123456"} << "VizieR (UCAC4)";
    // The expected identifier is "U" followed by the 13 digits the row name speaks of.
    QTest::newRow("a Gaia row: source_id in 13 base-36 digits")
        << "gaia" << std::vector<AsuStar>{{"5853498713190525696", 150.01, 20.0, 12.5}} << coneQuery(150, 20, 20, 13)
        << QStringList{"U18GZW49XRJAIO"} << "VizieR (Gaia DR3)";
    // An empty cone is still an answer: select returns an empty list rather than nullopt, and the
    // source still names VizieR.
    QTest::newRow("no star in the cone") << "usnoa" << kOnlineField << coneQuery(10, -40, 20, 13) << QStringList{}
                                         << "VizieR (USNO-A2.0)";
}

void TestOnlineSky::answers()
{
    QFETCH(QString, catalogue);
    QFETCH(std::vector<AsuStar>, stars);
    QFETCH(ConeQuery, query);
    QFETCH(QStringList, ids);
    QFETCH(QString, source);
    AsuStandIn vizier(stars);
    OnlineSky online(onlineSettings(vizier.url(), {}, catalogue));
    QString from, unavailable;
    // nullopt means VizieR gave nothing usable, and the reason is then in unavailable.
    const std::optional<std::vector<Star>> answer = online.select(query, &from, &unavailable);
    QVERIFY2(answer, qPrintable(unavailable));
    QCOMPARE(idsOf(*answer), ids);
    QCOMPARE(from, source);
    // Each star where the catalogue has it, to the last decimal sent.
    for (const Star &s : *answer) {
        // Positions must match within 1e-9 degrees and magnitudes exactly, so reading the answer
        // may not round away any decimal that was sent.
        const bool placed = std::any_of(stars.begin(), stars.end(), [&](const AsuStar &a) {
            return std::fabs(a.raDeg - s.raDeg) < 1e-9 && std::fabs(a.decDeg - s.decDeg) < 1e-9 && a.magnitude == s.magnitude;
        });
        QVERIFY2(placed, qPrintable(s.id));
    }
}

void TestOnlineSky::answerBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    // -1 marks that parseAsuAnswer returned nullopt.
    QTest::addColumn<int>("stars"); // -1: no answer
    QTest::addColumn<QString>("why");
    const QByteArray head = "#Title: USNO-A2.0\n_RAJ2000\t_DEJ2000\tUSNO-A2.0\tRmag\ndeg\tdeg\t\tmag\n"
                            "----------\t----------\t-------------\t----\n";
    QTest::newRow("two rows") << head + "150.000000\t+20.000000\t1050-00000001\t12.0\n"
                                        "150.100000\t-20.000000\t1050-00000002\t 9.5\n"
                              << 2 << "";
    // The replace turns the header's line ends into CR LF as well, not only the data row's.
    QTest::newRow("CR LF lines") << QByteArray(head).replace("\n", "\r\n") + "150.0\t+20.0\t1050-00000001\t12.0\r\n" << 1
                                 << "";
    // A row with an empty magnitude is dropped, not treated as an error, so one of the two rows
    // remains.
    QTest::newRow("a row without magnitude left out")
        << head + "150.0\t+20.0\t1050-00000001\t\n150.0\t+20.0\t1050-00000002\t12.0\n" << 1 << "";
    // Comment lines alone count as no table, which is a failure and not zero stars.
    QTest::newRow("'#' lines only") << QByteArray("#\n#   VizieR Astronomical Server\n#INFO\tversion=1.99\n") << -1
                                    << "no table in VizieR's answer";
    // A header with no rows is a valid answer with 0 stars; this row and the one above tell an
    // empty answer from no answer.
    QTest::newRow("no star: the header alone") << head << 0 << "";
    QTest::newRow("VizieR's error") << QByteArray("#\n#****\tUnknown catalogue I/999\n") << -1
                                    << "VizieR reports \"#**** Unknown catalogue I/999\"";
    // The text in why is only a prefix of the reason, since answerBodies checks with startsWith.
    QTest::newRow("an error among the INFO lines") << QByteArray("#INFO\tError=unknown table\n") << -1
                                                   << "VizieR reports";
    QTest::newRow("an HTML page") << QByteArray("<html><body>Service unavailable</body></html>\n") << -1
                                  << "not an answer with the columns _RAJ2000, _DEJ2000, USNO-A2.0 and Rmag";
    // The table is parsed against the usnoa catalogue, so a UCAC4 column set is rejected.
    QTest::newRow("another catalogue's columns")
        << QByteArray("_RAJ2000\t_DEJ2000\tUCAC4\tf.mag\n150\t20\t345-123456\t12\n") << -1 << "not an answer";
    QTest::newRow("a row cut short") << head + "150.0\t+20.0\t1050-00000001\t12.0\n150.0\t+20.0\n" << -1
                                     << "line 6 has 2 columns where the header names 4";
    // A decimal comma is not read as a number.
    QTest::newRow("a position that is no number") << head + "150,5\t+20.0\t1050-00000001\t12.0\n" << -1
                                                   << "line 5: no position in degrees";
    // RA 360 is refused, so a position is expected below 360.
    QTest::newRow("RA 360") << head + "360.0\t+20.0\t1050-00000001\t12.0\n" << -1 << "line 5: no position";
    QTest::newRow("another catalogue's identifier") << head + "150.0\t+20.0\t345-123456\t12.0\n" << -1
                                                    << "line 5: \"345-123456\" is no USNO-A2.0 identifier";
    // The test expects 100.0 to be refused as beyond what a star record can hold.
    QTest::newRow("a magnitude beyond the record") << head + "150.0\t+20.0\t1050-00000001\t100.0\n" << -1
                                                   << "line 5: magnitude \"100.0\" out of reach";
}

void TestOnlineSky::answerBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, stars);
    QFETCH(QString, why);
    QString reason;
    // Parses the body directly, with no server involved; the result of vizierCatalogue is
    // dereferenced, so "usnoa" must be a known catalogue.
    const std::optional<AsuAnswer> answer = parseAsuAnswer(body, *vizierCatalogue(QStringLiteral("usnoa")), &reason);
    QCOMPARE(answer ? int(answer->stars.size()) : -1, stars);
    // The reason is checked only when parsing failed; a successful parse is judged by its star
    // count alone.
    if (!answer)
        QVERIFY2(reason.startsWith(why), qPrintable(reason));
}

void TestOnlineSky::failures_data()
{
    // -1 selects refusedUrl(), so the connection fails before any HTTP exchange.
    QTest::addColumn<int>("kind"); // -1: nothing listens
    QTest::addColumn<QString>("why");
    QTest::newRow("refused") << -1 << "cannot connect to 127.0.0.1";
    QTest::newRow("stalled") << int(AsuStandIn::Kind::Stalls) << "no whole answer within 1.5 s";
    QTest::newRow("HTTP error") << int(AsuStandIn::Kind::HttpError) << "HTTP status 500";
    QTest::newRow("VizieR's own error") << int(AsuStandIn::Kind::VizierError) << "VizieR reports \"#**** Error:";
    QTest::newRow("cut short") << int(AsuStandIn::Kind::CutBody) << "answer cut short";
    QTest::newRow("oversized") << int(AsuStandIn::Kind::Oversized) << "answer larger than 16384 bytes";
}

void TestOnlineSky::failures()
{
    QFETCH(int, kind);
    QFETCH(QString, why);
    // One temporary folder holds both the index file for the whole sky and the folder for kept
    // answers.
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("downloaded"));
    // Two Tycho-2 stars inside the cone, both brighter than 13: the whole sky must answer with
    // exactly these two.
    QVERIFY(testing::writeIndexFile(folder.filePath(QStringLiteral("index-tycho2-07.fits")),
                                    {{150.0, 20.0, 9.5f}, {150.1, 20.1, 10.5f}}));
    QStringList problems;
    Sky sky;
    // Without this fallback index, a VizieR failure would leave nothing to answer with, so any
    // load problem fails the test here.
    sky.setWholeSky(std::make_shared<SkyIndex>(SkyIndex::load(SkyIndex::filesIn(folder.path()), &problems)));
    QCOMPARE(problems, QStringList());
    // For the refused case the server is still built, but its URL is never used.
    AsuStandIn vizier(kOnlineField, kind < 0 ? AsuStandIn::Kind::Answers : AsuStandIn::Kind(kind));
    SaidLines said;
    const QString url = kind < 0 ? AsuStandIn::refusedUrl() : vizier.url();
    // said.sink() collects what the online sky reports, so the test can count "failed" lines.
    sky.setOnline(std::make_shared<OnlineSky>(onlineSettings(url, kept), said.sink()));

    QString source;
    const std::vector<Star> answer = sky.select(coneQuery(150, 20, 20, 13), &source);
    // The source must name the fallback and carry VizieR's failure reason.
    QVERIFY2(source.startsWith(QStringLiteral("the whole sky (VizieR failed: ") + why), qPrintable(source));
    QCOMPARE(answer.size(), size_t(2));
    for (const Star &s : answer)
        QVERIFY2(s.id.startsWith(QStringLiteral("UT2-")), qPrintable(s.id));
    // A failed download must leave no file, not even a hidden one, among the kept answers.
    QCOMPARE(QDir(kept).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The failure is reported once.
    QCOMPARE(said.containing(QStringLiteral("failed")).size(), 1);
    QVERIFY(said.containing(QStringLiteral("failed")).front().contains(why));

    // Within the rest, VizieR is not asked: the whole sky answers at once.
    sky.select(coneQuery(150.1, 20.1, 10, 13), &source);
    // The second cone falls within the rest after the failure, so the whole sky answers at once
    // and the source still gives the reason.
    QVERIFY2(source.startsWith(QStringLiteral("the whole sky (VizieR not asked for ")), qPrintable(source));
    QVERIFY2(source.contains(why), qPrintable(source));
    // The server was asked only once, or never when the connection was refused, and no second
    // "failed" line appears.
    QCOMPARE(vizier.targets().size(), kind < 0 ? 0 : 1);
    QCOMPARE(said.containing(QStringLiteral("failed")).size(), 1);
}

void TestOnlineSky::triesAgainAfterTheRest()
{
    AsuStandIn failing(kOnlineField, AsuStandIn::Kind::HttpError);
    OnlineSettings settings = onlineSettings(failing.url());
    // A short rest, so the retry can be seen well within the 5000 ms timeout.
    settings.retryAfter = std::chrono::milliseconds(300);
    OnlineSky online(settings);
    QString source, unavailable;
    QVERIFY(!online.select(coneQuery(150, 20, 20, 13), &source, &unavailable));
    // The second select falls within the rest: it fails without sending anything, so the server
    // has still seen one request.
    QVERIFY(!online.select(coneQuery(150, 20, 20, 13), &source, &unavailable));
    QCOMPARE(failing.targets().size(), 1);
    // The comma operator runs a select and then tests the count; QTRY repeats this until, after
    // the 300 ms rest, a second request reaches the server.
    QTRY_VERIFY_WITH_TIMEOUT((online.select(coneQuery(150, 20, 20, 13), &source, &unavailable), failing.targets().size() == 2),
                             5000);
}

void TestOnlineSky::otherQueriesGoOn()
{
    // While one query waits for a stalled VizieR, a query of a list's field
    // is answered.
    AsuStandIn stalled(kOnlineField, AsuStandIn::Kind::Stalls);
    Sky sky;
    // The list star U1 lies at RA 30 degrees (2 h), dec 10.
    sky.addList({{"U1", 30.0, 10.0, 11.0}}, QStringLiteral("near"));
    OnlineSettings settings = onlineSettings(stalled.url());
    // The total limit is long enough that the stalled query is still waiting while the second one
    // is answered.
    settings.limits.totalMs = 20000;
    auto online = std::make_shared<OnlineSky>(settings);
    sky.setOnline(online);
    // Service takes the sky by move; start(0) leaves the port choice to the system, and
    // service.port() reports it.
    Service service(std::move(sky));
    QVERIFY(service.start(0));
    // RA is sent in hours, minutes and seconds joined by '+': "10+0+0" is 150 degrees, inside
    // kOnlineField and so sent to the stalled VizieR, while "2+0+0" is 30 degrees, where the star
    // list holds U1.
    const auto get = [&](const char *ra) {
        httplib::Client client("127.0.0.1", service.port());
        client.set_url_encode(false); // the program sends its "+" as they are
        client.set_read_timeout(30, 0);
        auto result = client.Get(std::string("/skycat/servers/usnoa_res?ra=") + ra + "&dec=10+0+0&radmax=20&magfaint=13.");
        return result ? result->body : std::string();
    };
    // Atomic because the waiting thread writes it and the test thread reads it.
    std::atomic<bool> stalledAnswered = false;
    std::thread waiting([&] {
        get("10+0+0");
        stalledAnswered = true;
    });
    // Runs even when a check returns early. The cancel comes first so that the stalled request
    // ends and join does not block until the 30 s read timeout.
    const auto join = qScopeGuard([&] {
        online->cancel();
        waiting.join();
    });
    // Waits until the stalled request has reached the server, so the second query overlaps with
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(stalled.targets().size(), 1, 5000);
    QVERIFY(get("2+0+0").find(" U1 ") != std::string::npos);
    // The first query is still unanswered, so the list query was not held up behind it.
    QVERIFY(!stalledAnswered);
}

void TestOnlineSky::serviceProgram()
{
    // The program as ./run.sh --online starts it: the log names what
    // answered each query, and the answer is kept.
    AsuStandIn vizier(kOnlineField);
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("near.txt"));
    // Each line of the list gives an identifier, RA and dec in degrees, and a magnitude.
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("U1 30.0 10.0 11.0\n");
    file.close();
    const QString kept = folder.filePath(QStringLiteral("downloaded"));
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the program pick a free port; it is then read back from the log.
    service.start(QStringLiteral(CATALOGUE_SERVICE_PROGRAM),
                  {"--port", "0", "--stars", list, "--index-dir", folder.path(), "--online", vizier.url(), "--cache", kept});
    QByteArray said;
    // Output arrives in pieces, so it is gathered across the QTRY loop until the listening line
    // appears.
    QTRY_VERIFY_WITH_TIMEOUT((said += service.readAll(), said.contains("listening on")), 10000);
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("listening on http://127.0.0.1:(\\d+)")).match(QString::fromUtf8(said));
    QVERIFY(listening.hasMatch());
    const int port = listening.captured(1).toInt();
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    QVERIFY(client.Get("/skycat/servers/usnoa_res?ra=10+0+0&dec=20+0+0&radmax=20&magfaint=13."));
    QVERIFY(client.Get("/skycat/servers/usnoa_res?ra=2+0+0&dec=10+0+0&radmax=20&magfaint=13."));
    // Waits for both "answered from" lines before stopping the program, so neither is lost.
    QTRY_VERIFY_WITH_TIMEOUT((said += service.readAll(), said.count("answered from") == 2), 10000);
    service.terminate();
    QVERIFY(service.waitForFinished(10000));
    // Whatever the program printed before it exited is read as well.
    said += service.readAll();
    QVERIFY2(said.contains("answered from VizieR (USNO-A2.0): /skycat/servers/usnoa_res?ra=10+0+0"), said.constData());
    QVERIFY2(said.contains("answered from the star list " + list.toUtf8() + ": /skycat/servers/usnoa_res?ra=2+0+0"),
             said.constData());
    // The log reports no kept answers, while the folder afterwards holds exactly one file: the
    // VizieR answer, and nothing for the list's answer.
    QVERIFY2(said.contains("0 kept answers in " + kept.toUtf8()), said.constData());
    QCOMPARE(QDir(kept).entryList(QDir::Files).size(), 1);
}

void TestOnlineSky::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Every row below is a usage error: badOptions expects exit code 2 and the message somewhere
    // in the merged output.
    QTest::newRow("no port") << QStringList{"--stars", "x"} << "--port is required";
    QTest::newRow("unknown option") << QStringList{"--port", "0", "--offline"} << "Unknown option 'offline'";
    QTest::newRow("unknown catalogue") << QStringList{"--port", "0", "--online-catalogue", "tycho2"}
                                       << "the online catalogue must be one of usnoa, ucac4, gaia";
    QTest::newRow("online without an address") << QStringList{"--port", "0", "--online"} << "Missing value after '--online'";
    // Only http and https addresses are accepted for --online.
    QTest::newRow("online to another scheme") << QStringList{"--port", "0", "--online", "ftp://vizier.example/asu"}
                                              << "--online needs an http or https address";
}

void TestOnlineSky::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral(CATALOGUE_SERVICE_PROGRAM), arguments);
    QVERIFY(service.waitForFinished(10000));
    QCOMPARE(service.exitCode(), 2);
    // stdout and stderr are merged, so the message is found in whichever channel the program used.
    const QString said = QString::fromLocal8Bit(service.readAll());
    QVERIFY2(said.contains(message), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestOnlineSky)
#include "tst_online_sky.moc"
