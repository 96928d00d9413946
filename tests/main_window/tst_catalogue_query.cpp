// The catalogue query URL and the transfer of an answer into the answer file.

#include "main_window/catalogue_query.h"
#include "main_window/form1.h"
#include "support/catalogue_fixture.h"
#include "support/raw_server.h"
#include "support/test_support.h"

#include <QtTest>
#include <map>
#include <thread>

using namespace testing;

// Each private slot is a test that QtTest runs in declaration order, with each "_data" slot
// feeding rows to the slot of the same name; the tests call the URL builder and the transfer
// directly, against local test servers or hosts where nothing listens.
class TestCatalogueQuery : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the first test, so every transfer below, to whichever
    // local host, runs after bypassProxyForLoopback.
    void initTestCase() { bypassProxyForLoopback(); }
    void url_data();
    void url();
    void bodyStoredExactly_data();
    void bodyStoredExactly();
    void shorterAnswerLeavesNoTrace();
    void failedTransferGivesEmptyFile_data();
    void failedTransferGivesEmptyFile();
    void answerThatCannotBeWrittenLeavesNoOlderOne();
    void requestHeaders();
    void queryDeletesTheOldAnswer();
};

void TestCatalogueQuery::url_data()
{
    QTest::addColumn<QStringList>("ra");   // h, m, s
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QStringList>("dec");  // d, m, s
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("mag");
    QTest::addColumn<QString>("target");

    const QStringList ra{"1", "34", "50"}, dec{"22", "01", "11"};
    const QString start = "/skycat/servers/usnoa_res?catalogue=usnoa&epoch=";
    QTest::newRow("usual job") << ra << "+" << dec << "2000.0" << "20" << "13"
                               << start + "2000.0&chart=0&ra=1+34+50&dec=22+01+11&object=&radmax=20"
                                          "&magbright=0&magfaint=13.&format=2&sort=mr&nout=5000";
    QTest::newRow("southern field") << ra << "-" << dec << "2000.0" << "20" << "13"
                                    << start + "2000.0&chart=0&ra=1+34+50&dec=-22+01+11&object=&radmax=20"
                                               "&magbright=0&magfaint=13.&format=2&sort=mr&nout=5000";
    QTest::newRow("empty seconds") << QStringList{"1", "34", ""} << "+" << dec << "2000.0" << "20" << "13"
                                   << start + "2000.0&chart=0&ra=1+34+&dec=22+01+11&object=&radmax=20"
                                              "&magbright=0&magfaint=13.&format=2&sort=mr&nout=5000";
    // "13.5" becomes "magfaint=13.5.": the point is appended to whatever the box holds, even when
    // it already has one.
    QTest::newRow("decimal magnitude gets a second point")
        << ra << "+" << dec << "2000.0" << "15" << "13.5"
        << start + "2000.0&chart=0&ra=1+34+50&dec=22+01+11&object=&radmax=15"
                   "&magbright=0&magfaint=13.5.&format=2&sort=mr&nout=5000";
    // A French user types the decimal comma; the service reads only a point.
    // The position's texts keep theirs, as typed.
    QTest::newRow("comma in the magnitude and the radius")
        << ra << "+" << QStringList{"22", "01", "11,5"} << "2000.0" << "20,5" << "13,5"
        << start + "2000.0&chart=0&ra=1+34+50&dec=22+01+11,5&object=&radmax=20.5"
                   "&magbright=0&magfaint=13.5.&format=2&sort=mr&nout=5000";
    QTest::newRow("comma in the RA seconds")
        << QStringList{"1", "34", "50,5"} << "+" << dec << "2000.0" << "20" << "13"
        << start + "2000.0&chart=0&ra=1+34+50,5&dec=22+01+11&object=&radmax=20"
                   "&magbright=0&magfaint=13.&format=2&sort=mr&nout=5000";
    // With every text empty the URL still keeps each key: ra and dec become "++" from the two
    // separators, the epoch and radius are empty, and the magnitude is the lone appended point.
    QTest::newRow("all empty") << QStringList{"", "", ""} << "+" << QStringList{"", "", ""} << "" << "" << ""
                               << start + "&chart=0&ra=++&dec=++&object=&radmax="
                                          "&magbright=0&magfaint=.&format=2&sort=mr&nout=5000";
    // Blanks and "&" are not escaped, so "3&4" lands raw inside the ra value; the unknown sign "?"
    // is dropped like "+", the epoch's comma is kept, and "2 0" has no comma to turn.
    QTest::newRow("texts go in as typed") << QStringList{" 1", "3&4", "5 0"} << "?" << dec << "2000,0" << "2 0" << "a"
                                          << start + "2000,0&chart=0&ra= 1+3&4+5 0&dec=22+01+11&object=&radmax=2 0"
                                                     "&magbright=0&magfaint=a.&format=2&sort=mr&nout=5000";
}

void TestCatalogueQuery::url()
{
    QFETCH(QStringList, ra);
    QFETCH(QString, sign);
    QFETCH(QStringList, dec);
    QFETCH(QString, epoch);
    QFETCH(QString, radius);
    QFETCH(QString, mag);
    QFETCH(QString, target);
    const QString url = catalogueUrl(QStringLiteral("sky.example:8765"), epoch, raQueryText(ra[0], ra[1], ra[2]),
                                     decQueryText(sign, dec[0], dec[1], dec[2]), radius, mag);
    QCOMPARE(url, QStringLiteral("http://sky.example:8765") + target);
}

// The sizes sit on each side of 2048 and 4096, plus an empty body and 3 MiB (3145728 bytes). The
// default TransferLimits must accept that last body, unlike the 300000-byte body under the short
// limits further down.
void TestCatalogueQuery::bodyStoredExactly_data()
{
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 2047, 2048, 2049, 4096, 100000, 3 * 1024 * 1024})
        QTest::addRow("%d bytes", size) << size;
}

// The test server's /body?n=N answers bodyOf(N); with the default limits and wait, the outcome
// must report ok() and the stored file must match that body byte for byte.
void TestCatalogueQuery::bodyStoredExactly()
{
    QFETCH(int, size);
    RawServer server;
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    QVERIFY(DownloadToFile(server.url(QStringLiteral("/body?n=%1").arg(size)), path).ok());
    QVERIFY(QFileInfo(path).isFile());
    const QByteArray stored = readFile(path);
    QCOMPARE(stored.size(), qsizetype(size));
    QVERIFY(stored == bodyOf(size));
}

// The 10-byte answer must replace the first one whole: writing it over the 100000-byte file
// without cutting the file would leave the old tail after the new body. The outcomes are ignored
// because only the file is judged.
void TestCatalogueQuery::shorterAnswerLeavesNoTrace()
{
    RawServer server;
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    DownloadToFile(server.url("/body?n=100000"), path);
    DownloadToFile(server.url("/body?n=10"), path);
    QCOMPARE(readFile(path), bodyOf(10));
}

// Each row names a URL or a placeholder the test rewrites, whether the wait cancels, and the exact
// text Form1::downloadFailureText gives for the outcome.
void TestCatalogueQuery::failedTransferGivesEmptyFile_data()
{
    // A URL starting with "/" goes to the test server; "reset" to its
    // listener that resets connections; "raw:" to a listener that answers
    // the bytes that follow, outside HTTP.
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("failure");
    // unusedLocalHost gives a host and port where nothing listens; the same text appears in
    // parentheses in the expected failure.
    const QString closed = unusedLocalHost();
    QTest::newRow("nothing listens") << "http://" + closed + "/body?n=10" << false
                                     << "aucun serveur ne répond (" + closed + ")";
    QTest::newRow("connection reset") << "reset" << false << "réponse interrompue";
    QTest::newRow("stalls after a few bytes") << "/stall" << false << "pas de réponse dans le délai";
    QTest::newRow("drips beyond the overall limit") << "/drip" << false << "pas de réponse dans le délai";
    QTest::newRow("body cut short") << "/cut" << false << "réponse interrompue";
    QTest::newRow("redirect loop") << "/loop" << false << "trop de redirections";
    QTest::newRow("error page 404") << "/missing" << false << "erreur 404 du service";
    QTest::newRow("error page 500") << "/broken" << false << "erreur 500 du service";
    QTest::newRow("endless body") << "/endless" << false << "réponse trop longue";
    // Under the short limits a 300000-byte answer is refused, while bodyStoredExactly shows that 3
    // MiB passes under the default limits.
    QTest::newRow("announced body beyond the size limit") << "/body?n=300000" << false << "réponse trop longue";
    QTest::newRow("cancelled") << "/stall" << true << "annulé";
    QTest::newRow("another protocol on the port") << "raw:SSH-2.0-OpenSSH_9.2p1\r\n" << false
                                                  << "réponse incorrecte du service";
    // fromLatin1 here and toLatin1 in the test map each byte to itself, so the listener sends
    // bodyOf(256) unchanged.
    QTest::newRow("binary garbage") << "raw:" + QString::fromLatin1(bodyOf(256)) << false
                                    << "réponse incorrecte du service";
    QTest::newRow("header line without a colon") << "raw:HTTP/1.1 200 OK\r\nno colon\r\n\r\nU" << false
                                                 << "réponse incorrecte du service";
    // Any other failure is named by libcurl's code: 61, an unknown encoding.
    QTest::newRow("unknown transfer encoding") << "raw:HTTP/1.1 200 OK\r\nTransfer-Encoding: foo\r\n\r\nU" << false
                                               << "erreur de transfert 61";
    // A malformed host and a scheme other than http both give "adresse refusée" with the URL
    // named, while an empty host fails as an unreachable server named by the whole URL.
    QTest::newRow("blank in the host") << "http://127.0.0 .1:1/x" << false << "adresse refusée (http://127.0.0 .1:1/x)";
    QTest::newRow("not http") << "file:///etc/passwd" << false << "adresse refusée (file:///etc/passwd)";
    QTest::newRow("empty host") << "http:///skycat" << false << "aucun serveur ne répond (http:///skycat)";
}

void TestCatalogueQuery::failedTransferGivesEmptyFile()
{
    QFETCH(QString, url);
    QFETCH(bool, cancel);
    QFETCH(QString, failure);
    RawServer server;
    // "reset" becomes the listener that resets connections, a leading "/" becomes a URL on the
    // test server, and "raw:" becomes a listener that sends the bytes after the prefix; full URLs
    // pass unchanged.
    if (url == QStringLiteral("reset"))
        url = "http://" + server.resetHost() + "/body?n=10";
    else if (url.startsWith(u'/'))
        url = server.url(url);
    else if (url.startsWith(QStringLiteral("raw:")))
        url = "http://" + server.rawHost(url.mid(4).toLatin1()) + "/skycat/servers/usnoa_res";
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    // The older answer gives the final check its meaning: the failure must have emptied the file,
    // not left the older answer in it.
    writeFile(path, "an older answer");
    // Short limits stand in for the minutes the program waits; a cancelled
    // transfer gets the long ones, so only the cancel can end it early.
    const TransferLimits limits = cancel ? TransferLimits{} : TransferLimits{2, 1, 2, 100000};
    TransferWait wait;
    // The cancel wait calls stop at once, then polls finished every 5 ms, so it returns only after
    // the transfer has ended; the other rows pass a default TransferWait.
    if (cancel)
        wait = [](const std::function<bool()> &finished, const std::function<void()> &stop) {
            stop();
            while (!finished())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    const DownloadOutcome outcome = DownloadToFile(url, path, limits, wait);
    QCOMPARE(Form1::downloadFailureText(outcome, path), failure);
    // written is true here because the file was emptied; in
    // answerThatCannotBeWrittenLeavesNoOlderOne the write itself fails and written is false, yet
    // the file is still left empty.
    QVERIFY(outcome.written);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(readFile(path), QByteArray());
}

void TestCatalogueQuery::answerThatCannotBeWrittenLeavesNoOlderOne()
{
    // The older answer was not deleted before: on a full disk the new one
    // cannot replace it, and it must not pass for the new one.
    SmallDisk disk;
    // Skips the test where no small disk can be had.
    SKIP_WITHOUT_SMALL_DISK(disk);
    RawServer server;
    const QString path = disk.path(QStringLiteral("data.txt"));
    // 3000 bytes are stored before the disk is filled, so an empty file afterwards shows that the
    // older answer was cut and not kept.
    writeFile(path, QByteArray(3000, 'U'));
    disk.fill();
    const DownloadOutcome outcome = DownloadToFile(server.url("/body?n=10000"), path);
    QCOMPARE(outcome.code, DownloadCode::NotWritten);
    QCOMPARE(outcome.detail, QStringLiteral("Disque plein"));
    QVERIFY(!outcome.written);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
}

// Only the User-Agent value is checked exactly; any header name other than Host, User-Agent,
// Accept and the address entries cpp-httplib adds on the server side fails the test, named in the
// message.
void TestCatalogueQuery::requestHeaders()
{
    RawServer server;
    QTemporaryDir dir;
    DownloadToFile(server.url("/body?n=5"), dir.filePath("data.txt"));
    const httplib::Headers headers = server.lastHeaders();
    // The map keeps one value per name; a missing User-Agent reads as an empty string and fails
    // the comparison below.
    std::map<std::string, std::string> seen(headers.begin(), headers.end());
    QCOMPARE(QString::fromStdString(seen["User-Agent"]), QStringLiteral("VB OpenUrl"));
    // Nothing beyond what every GET carries.
    for (const auto &[name, value] : headers)
        QVERIFY2(name == "Host" || name == "User-Agent" || name == "Accept" || name == "REMOTE_ADDR" ||
                     name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT",
                 name.c_str());
}

// QueryCatalogue takes the host, the answer path and the query values already in URL form; with
// nothing listening, the 5000-byte older file must still end up empty.
void TestCatalogueQuery::queryDeletesTheOldAnswer()
{
    // Even when the new answer cannot be had, the old one is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    writeFile(path, QByteArray(5000, 'U'));
    QueryCatalogue(unusedLocalHost(), path, "2000.0", "1+34+50", "22+01+11", "20", "13");
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
}

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TestCatalogueQuery)
#include "tst_catalogue_query.moc"
