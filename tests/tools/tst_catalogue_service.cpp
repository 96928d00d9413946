// The catalogue service: star list, query keys, cone selection, records, and
// its HTTP face.

#include "answer_page.h"
#include "catalogue_service.h"
#include "cone_query.h"
#include "star_list.h"
#include "astrometry/catalogue_parser.h"
#include "support/test_support.h"
#include "tools/sample_sky/sample_sky.h"

#include <httplib.h>

#include <QScopeGuard>
#include <QtTest>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace catalogue;
using astrometry::StarTable;
using astrometry::parseCatalogueAnswer;

// Each slot is one test; a slot ending in _data supplies the rows its namesake runs once per row.
class TestCatalogueService : public QObject {
    Q_OBJECT
private slots:
    void starList();
    void starListErrors_data();
    void starListErrors();
    void query_data();
    void query();
    void malformedQuery_data();
    void malformedQuery();
    void angularDistance_data();
    void angularDistance();
    void selection();
    void recordColumns_data();
    void recordColumns();
    void emptyAnswerHasNoRecords();
    void overHttp();
    void idleConnectionsDoNotHoldTheService();
    void burstOfConnectionsAllAnswered();
    void unreadableRequestLine_data();
    void unreadableRequestLine();
    void bodyRefusedUnread_data();
    void bodyRefusedUnread();
    void drippingHeadIsCut();
    void keptTargetsAreBounded();
    void logEscapesControlBytes_data();
    void logEscapesControlBytes();
    void sampleSkyStarList();
};

namespace {
// The query as the program sends it: '+' for spaces in sexagesimal values, so ra=1+34+50 is
// 1h34m50s, that is 23.708333 deg, and magfaint keeps its trailing point.
const QByteArray kProgramQuery = "catalogue=usnoa&epoch=2000.0&chart=0&ra=1+34+50&dec=22+01+11&object=&radmax=20"
                                 "&magbright=0&magfaint=13.&format=2&sort=mr&nout=5000";

// A TCP connection to the service that speaks only when told to.
class RawConnection {
public:
    // A blocking socket that connects to the service on loopback at construction; connected() is
    // false when either the socket or the connect failed.
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~RawConnection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return connected_; }
    bool send(const QByteArray &bytes) const
    {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE
        // and ending the test process; a partial send counts as failure.
        return ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // What arrives until the service ends the connection, or until
    // `received` holds `stop` when one is given; false when neither came
    // after `boundMs` (a guard: the test then fails instead of waiting for
    // ever).
    bool read(QByteArray &received, qint64 boundMs, const QByteArray &stop = {}) const
    {
        QDeadlineTimer deadline(boundMs);
        // With an empty `stop`, only the service's end or the bound ends the loop.
        while (stop.isEmpty() || !received.contains(stop)) {
            pollfd ready{fd_, POLLIN, 0};
            // Zero from poll means the bound ran out first.
            if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0)
                return false;
            char piece[4096];
            const ssize_t n = ::recv(fd_, piece, sizeof(piece), 0);
            // Zero is an orderly close, a negative value a reset; both mean the service ended the
            // connection.
            if (n <= 0)
                return true; // an end, or a reset
            received.append(piece, n);
        }
        return true;
    }

    int fd() const { return fd_; }

private:
    int fd_;
    bool connected_ = false;
};

// A whole GET head, with the Host line HTTP/1.1 requires and the blank line that ends it.
QByteArray programRequest()
{
    return "GET /skycat/servers/usnoa_res?" + kProgramQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Replaces the value of `key` in kProgramQuery. For "nout" no '&' follows, so the value runs to
// the end: withKey("nout", "7") ends "&nout=7". For the first key, "catalogue", no '&' precedes
// it, indexOf gives -1, and start becomes 9 + 1 = 10, just after "catalogue=".
QByteArray withKey(const QByteArray &key, const QByteArray &value)
{
    QByteArray query = kProgramQuery;
    const qsizetype start = query.indexOf("&" + key + "=") + key.size() + 2;
    qsizetype end = query.indexOf('&', start);
    if (end < 0)
        end = query.size();
    return query.replace(start, end - start, value);
}
} // namespace

void TestCatalogueService::starList()
{
    // Accepted: CRLF endings, a '#' line, a blank line, tabs and surrounding blanks, and a last
    // line without a newline; the three stars come back in order.
    const std::vector<Star> stars = parseStarList(QStringLiteral("# identifier ra dec mag\r\n"
                                                                 "\n"
                                                                 "U1200-00000001 23.70833 22.01972 11.2\r\n"
                                                                 "  U2\t0\t-90   -1.5  \n"
                                                                 "U3 359.99999 90 99.9"));
    QCOMPARE(stars.size(), size_t(3));
    QCOMPARE(stars[0].id, QStringLiteral("U1200-00000001"));
    QCOMPARE(stars[0].raDeg, 23.70833);
    QCOMPARE(stars[0].decDeg, 22.01972);
    QCOMPARE(stars[0].magnitude, 11.2);
    QCOMPARE(stars[1].id, QStringLiteral("U2"));
    QCOMPARE(stars[1].decDeg, -90.0);
    QCOMPARE(stars[1].magnitude, -1.5);
    QCOMPARE(stars[2].raDeg, 359.99999);
}

void TestCatalogueService::starListErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each message is checked only by its start; the line number counts comment lines too, so in
    // "# c\nA1 1 2 3" the bad line is 2.
    QTest::newRow("three fields") << "U1 1 2 3\nU2 1 2\n" << "line 2: expected";
    QTest::newRow("five fields") << "U1 1 2 3 4" << "line 1: expected";
    QTest::newRow("identifier without U") << "# c\nA1 1 2 3" << "line 2: the identifier";
    // Fifteen characters; the accepted identifiers elsewhere in this file have at most fourteen.
    QTest::newRow("identifier too long") << "U1234567890ABCD 1 2 3" << "line 1: the identifier";
    QTest::newRow("comma decimal") << "U1 1,5 2 3" << "line 1: right ascension";
    // 360 is refused while 359.99999 is accepted in starList.
    QTest::newRow("ra 360") << "U1 360 2 3" << "line 1: right ascension";
    // Beyond 90 is refused; exactly 90 and -90 are accepted in starList.
    QTest::newRow("dec beyond the pole") << "U1 1 90.5 3" << "line 1: declination";
    // 100 is refused; 99.9 is accepted in starList.
    QTest::newRow("magnitude too wide") << "U1 1 2 100" << "line 1: magnitude";
    QTest::newRow("magnitude not a number") << "U1 1 2 bright" << "line 1: magnitude";
}

void TestCatalogueService::starListErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        parseStarList(text);
        QFAIL("the list was accepted");
    } catch (const StarListError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    }
}

void TestCatalogueService::query_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<double>("raDeg");
    QTest::addColumn<double>("decDeg");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("magFaint");
    QTest::addColumn<int>("maxStars");

    // Example: 1h34m50s is 1.580556 h, times 15 gives 23.708333 deg; 22°01'11" is 22.019722 deg.
    const double ra = (1 + 34 / 60.0 + 50 / 3600.0) * 15, dec = 22 + 1 / 60.0 + 11 / 3600.0;
    QTest::newRow("as the program sends it") << kProgramQuery << ra << dec << 20.0 << 13.0 << 5000;
    QTest::newRow("negative declination") << withKey("dec", "-22+01+11") << ra << -dec << 20.0 << 13.0 << 5000;
    // The minus sign holds even with zero degrees: -0°30' is -0.5 deg.
    QTest::newRow("negative below one degree") << withKey("dec", "-0+30+00") << ra << -0.5 << 20.0 << 13.0 << 5000;
    QTest::newRow("escaped plus sign") << withKey("dec", "%2B22+01+11") << ra << dec << 20.0 << 13.0 << 5000;
    QTest::newRow("empty seconds") << withKey("ra", "1+34+") << (1 + 34 / 60.0) * 15 << dec << 20.0 << 13.0 << 5000;
    // An empty degrees field after the sign counts as 0, so -0°30'0" is -0.5 deg.
    QTest::newRow("empty degrees") << withKey("dec", "-+30+0") << ra << -0.5 << 20.0 << 13.0 << 5000;
    // 0 h 0 m 2 s is 2/3600 h, that is 0.008333 deg.
    QTest::newRow("empty hours") << withKey("ra", "+0+2") << 2 / 3600.0 * 15 << dec << 20.0 << 13.0 << 5000;
    // A lone number is hours: 2 h is 30 deg.
    QTest::newRow("hours only") << withKey("ra", "2") << 30.0 << dec << 20.0 << 13.0 << 5000;
    // A magnitude with two points still reads as 13.5.
    QTest::newRow("decimal magnitude, two points") << withKey("magfaint", "13.5.") << ra << dec << 20.0 << 13.5 << 5000;
    QTest::newRow("nout") << withKey("nout", "7") << ra << dec << 20.0 << 13.0 << 7;
    // Without nout the limit is 5000 stars; magBright is 0 in every row.
    QTest::newRow("only the needed keys") << QByteArray("ra=0+0+0&dec=0+0+0&radmax=5&magfaint=10.") << 0.0 << 0.0
                                          << 5.0 << 10.0 << 5000;
}

void TestCatalogueService::query()
{
    QFETCH(QByteArray, query);
    QFETCH(double, raDeg);
    QFETCH(double, decDeg);
    QFETCH(double, radius);
    QFETCH(double, magFaint);
    QFETCH(int, maxStars);
    QString why;
    const std::optional<ConeQuery> q = parseConeQuery(query, &why);
    QVERIFY2(q, qPrintable(why));
    // A small tolerance, because the sexagesimal sums are not exact in binary.
    QVERIFY(std::fabs(q->raDeg - raDeg) < 1e-9);
    QVERIFY(std::fabs(q->decDeg - decDeg) < 1e-9);
    QCOMPARE(q->radiusArcmin, radius);
    QCOMPARE(q->magFaint, magFaint);
    QCOMPARE(q->magBright, 0.0);
    QCOMPARE(q->maxStars, maxStars);
}

void TestCatalogueService::malformedQuery_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("empty") << QByteArray();
    // The value is emptied and the key renamed to xx, so no ra key remains.
    QTest::newRow("no ra") << withKey("ra", "").replace("&ra=", "&xx=");
    QTest::newRow("ra of letters") << withKey("ra", "a+b+c");
    QTest::newRow("ra of four parts") << withKey("ra", "1+2+3+4");
    QTest::newRow("ra empty") << withKey("ra", "");
    // 24 h is refused, like 360 deg in the star list.
    QTest::newRow("ra 24 hours") << withKey("ra", "24+0+0");
    QTest::newRow("sign inside") << withKey("dec", "22+-01+11");
    QTest::newRow("dec beyond the pole") << withKey("dec", "91+0+0");
    QTest::newRow("magnitude of letters") << withKey("magfaint", "abc.");
    QTest::newRow("negative radius") << withKey("radmax", "-5");
    QTest::newRow("other catalogue") << withKey("catalogue", "gsc");
    QTest::newRow("other sort") << withKey("sort", "ra");
    QTest::newRow("nout not a number") << withKey("nout", "many");
}

void TestCatalogueService::malformedQuery()
{
    QFETCH(QByteArray, query);
    QString why;
    QVERIFY(!parseConeQuery(query, &why));
    QVERIFY(!why.isEmpty());
    // The same text as a request: status 400, and a page that parses to no stars.
    const Answer answer = answerTarget({{"U1", 23.7, 22.0, 10}}, "/skycat/servers/usnoa_res?" + query);
    QCOMPARE(answer.status, 400);
    StarTable table;
    parseCatalogueAnswer(answer.body, 1, 1, table);
    QCOMPARE(table.starTotal, 0);
}

void TestCatalogueService::angularDistance_data()
{
    QTest::addColumn<double>("ra1");
    QTest::addColumn<double>("dec1");
    QTest::addColumn<double>("ra2");
    QTest::addColumn<double>("dec2");
    QTest::addColumn<double>("expected");
    // Examples: 359.5 to 0.5 on the equator is 1 deg across RA 0; 89 deg on meridians 0 and 180 is
    // 1 + 1 = 2 deg over the pole; 2 deg of RA at Dec 60 is about 2 × cos 60 = 1, the great circle
    // giving 0.99996192.
    QTest::newRow("along the equator") << 10.0 << 0.0 << 11.0 << 0.0 << 1.0;
    QTest::newRow("along a meridian") << 10.0 << 20.0 << 10.0 << 21.5 << 1.5;
    QTest::newRow("across RA 0") << 359.5 << 0.0 << 0.5 << 0.0 << 1.0;
    QTest::newRow("RA shrinks at 60 deg") << 10.0 << 60.0 << 12.0 << 60.0 << 0.99996192;
    QTest::newRow("across the pole") << 0.0 << 89.0 << 180.0 << 89.0 << 2.0;
    QTest::newRow("antipodes") << 0.0 << 0.0 << 180.0 << 0.0 << 180.0;
}

void TestCatalogueService::angularDistance()
{
    QFETCH(double, ra1);
    QFETCH(double, dec1);
    QFETCH(double, ra2);
    QFETCH(double, dec2);
    QFETCH(double, expected);
    const double d = angularDistanceDeg(ra1, dec1, ra2, dec2);
    // Tolerance of 1e-6 deg; the failure message prints the distance to 12 digits.
    QVERIFY2(std::fabs(d - expected) < 1e-6, qPrintable(QString::number(d, 'g', 12)));
}

void TestCatalogueService::selection()
{
    // Centre RA 10, Dec 60; radius 30' (0.5 deg). At Dec 60 one degree of
    // RA is half a degree of sky, so RA 10.9 is inside but Dec 60.6 is not.
    const std::vector<Star> stars = {
        {"UA", 10.0, 60.0, 12.0},   {"UB", 10.9, 60.0, 11.0},  {"UC", 10.0, 60.6, 10.0},
        {"UD", 9.5, 60.2, 12.0},    {"UE", 10.0, 60.0, 13.01}, {"UF", 10.0, 59.7, 12.0},
        {"UG", 10.0, 60.0, -0.5},   {"UH", 10.0, 60.0, 13.0},
    };
    // Beyond the comment's cases: UD is about 0.32 deg away (0.25 of RA, 0.2 of Dec) and is in; UF
    // is 0.3 deg away and is in; UE at 13.01 is out; UH at exactly 13.0 is in, so the faint limit
    // is inclusive.
    ConeQuery q;
    q.raDeg = 10;
    q.decDeg = 60;
    q.radiusArcmin = 30;
    q.magFaint = 13;
    // UB (11) comes first, then UA, UD and UF (12) in list order, then UH (13).
    auto ids = [](const std::vector<Star> &chosen) {
        QStringList list;
        for (const Star &s : chosen)
            list << s.id;
        return list;
    };
    // Brightest first; equal magnitudes keep the list's order; the bright
    // limit 0 leaves out a negative magnitude.
    QCOMPARE(ids(selectStars(stars, q)), (QStringList{"UB", "UA", "UD", "UF", "UH"}));
    q.maxStars = 2;
    QCOMPARE(ids(selectStars(stars, q)), (QStringList{"UB", "UA"}));
    // A limit of 0 gives no stars, not an unlimited list.
    q.maxStars = 0;
    QVERIFY(selectStars(stars, q).empty());
}

void TestCatalogueService::recordColumns_data()
{
    // Right ascension takes 9 characters with 5 decimals, down to 4 when 5 would need a tenth;
    // declination is 9 with its sign; magnitude is 4 with one decimal, so 11.24 gives "11.2".
    QTest::addColumn<double>("ra");
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("mag");
    QTest::addColumn<QString>("raText");
    QTest::addColumn<QString>("decText");
    QTest::addColumn<QString>("magText");
    QTest::newRow("usual") << 23.708333 << 22.019722 << 11.24 << " 23.70833" << "+22.01972" << "11.2";
    QTest::newRow("south, small") << 1.5 << -2.25 << 9.0 << "  1.50000" << " -2.25000" << " 9.0";
    // 359.999999 rounds to 360.00000 and stays there, not wrapping to 0.
    QTest::newRow("widest") << 359.999999 << -89.999999 << -9.9 << "360.00000" << "-90.00000" << "-9.9";
    // Right ascension continuous round a centre near 0h.
    QTest::newRow("east of 0h, centre before it") << 360.25 << 56.7 << 9.0 << "360.25000" << "+56.70000" << " 9.0";
    // -0.1 keeps its sign: right ascension is not wrapped into [0, 360).
    QTest::newRow("west of 0h, centre past it") << -0.1 << 56.7 << 9.0 << " -0.10000" << "+56.70000" << " 9.0";
    // -110.00004 with 5 decimals would take 10 characters, so it gets 4: "-110.0000".
    QTest::newRow("far west of 0h, 4 decimals") << -110.00004 << 0.0 << 7.5 << "-110.0000" << " +0.00000" << " 7.5";
    // -99.999996 rounds to -100.00000, ten characters, so it also gets 4 decimals.
    QTest::newRow("rounding to -100") << -99.999996 << 0.0 << 7.5 << "-100.0000" << " +0.00000" << " 7.5";
}

void TestCatalogueService::recordColumns()
{
    QFETCH(double, ra);
    QFETCH(double, dec);
    QFETCH(double, mag);
    QFETCH(QString, raText);
    QFETCH(QString, decText);
    QFETCH(QString, magText);
    // The layout checked below: the number and a blank, the identifier in columns 5 to 18, right
    // ascension at 20, declination at 30, magnitude at 40, blanks from 44 to 64, a newline at 65,
    // 66 bytes in all.
    const QByteArray r = formatRecord(4000, {"U0900-12345678", ra, dec, mag});
    QCOMPARE(r.size(), 66);
    QCOMPARE(r.left(5), QByteArray("4000 "));
    QCOMPARE(r.mid(5, 14), QByteArray("U0900-12345678"));
    QCOMPARE(QString::fromLatin1(r.mid(20, 9)), raText);
    QCOMPARE(QString::fromLatin1(r.mid(30, 9)), decText);
    QCOMPARE(QString::fromLatin1(r.mid(40, 4)), magText);
    QCOMPARE(r.at(65), '\n');
    QCOMPARE(r.mid(44, 21), QByteArray(21, ' '));
}

// An empty list gives a page with no records; one star gives exactly one.
void TestCatalogueService::emptyAnswerHasNoRecords()
{
    // Neither the page's start nor its header may look like a record.
    StarTable table;
    parseCatalogueAnswer(answerPage({}), 1, 1, table);
    QCOMPARE(table.starTotal, 0);
    parseCatalogueAnswer(answerPage({{"U1", 1, 1, 1}}), 1, 1, table);
    QCOMPARE(table.starTotal, 1);
}

void TestCatalogueService::overHttp()
{
    Service service({{"U1", 23.70833, 22.01972, 11.2}});
    // Port 0 lets the service take a free port, which port() then reports.
    QVERIFY(service.start(0));
    QVERIFY(service.port() > 0);
    QList<QByteArray> logged;
    service.setRequestLogger([&](const QByteArray &target) { logged << target; });

    httplib::Client client("127.0.0.1", service.port());
    // The target goes out byte for byte as the program writes it, '+' signs included.
    client.set_url_encode(false); // send the target as the program does
    const std::string good = "/skycat/servers/usnoa_res?" + kProgramQuery.toStdString();
    const httplib::Result ok = client.Get(good);
    QVERIFY(ok);
    QVERIFY2(ok->status == 200, ok->body.c_str());
    // The page shows U1 as its record number 1.
    QVERIFY(QByteArray::fromStdString(ok->body).contains("</b>   1 U1 "));

    const httplib::Result bad = client.Get("/skycat/servers/usnoa_res?ra=x");
    QVERIFY(bad);
    QCOMPARE(bad->status, 400);
    const httplib::Result elsewhere = client.Get("/other");
    QVERIFY(elsewhere);
    QCOMPARE(elsewhere->status, 404);

    // Every request is recorded in order, the refused and the unknown ones included.
    const QList<QByteArray> expected{QByteArray::fromStdString(good), "/skycat/servers/usnoa_res?ra=x", "/other"};
    QCOMPARE(service.receivedTargets(), expected);
    QCOMPARE(logged, expected);

    // A second service cannot take the same port.
    Service second(std::vector<Star>{});
    // Starting on a port already taken fails.
    QVERIFY(!second.start(service.port()));
    service.stop();
    // After stop nothing answers on the port, so the client gets no result.
    QVERIFY(!client.Get(good));
}

void TestCatalogueService::idleConnectionsDoNotHoldTheService()
{
    Service service({{"U1", 23.70833, 22.01972, 11.2}});
    QVERIFY(service.start(0));
    // Clients that connect and send nothing...
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int k = 0; k < 64; ++k) {
        idle.push_back(std::make_unique<RawConnection>(service.port()));
        QVERIFY(idle.back()->connected());
    }
    // The 4.5 s bound starts once all 64 connections are open.
    const QDeadlineTimer idleBound(4500);

    // ...do not keep a real query waiting. The client's own limit, well
    // under the time after which idle connections are dropped, only keeps
    // the test from waiting for them.
    httplib::Client client("127.0.0.1", service.port());
    client.set_url_encode(false);
    // One-second client limits; a refusal or a stall fails the test at once.
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(1, 0);
    const httplib::Result answer = client.Get("/skycat/servers/usnoa_res?" + kProgramQuery.toStdString());
    QVERIFY2(answer, "no answer while idle connections are open");
    QCOMPARE(answer->status, 200);
    QVERIFY(QByteArray::fromStdString(answer->body).contains("</b>   1 U1 "));

    // The service drops them after its 3 s, well before the library's own
    // 5 s (the bound counts from just after they connected).
    for (const std::unique_ptr<RawConnection> &connection : idle) {
        QByteArray received;
        // read returns true when the service closes the connection, false when 4.5 s since
        // connecting run out first.
        QVERIFY2(connection->read(received, std::max<qint64>(0, idleBound.remainingTime())),
                 "an idle connection was kept beyond 4.5 s");
        // Closed without sending a byte.
        QCOMPARE(received, QByteArray());
    }
}

void TestCatalogueService::burstOfConnectionsAllAnswered()
{
    // A few hundred connections opened at once all find room in the
    // listening queue: with the library's queue of 5 the system drops most
    // of them, to be tried again only a second or more later.
    Service service({{"U1", 23.70833, 22.01972, 11.2}});
    QVERIFY(service.start(0));
    constexpr int kBurst = 300;
    std::vector<int> sockets;
    auto closeAll = qScopeGuard([&] {
        for (const int fd : sockets)
            ::close(fd);
    });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(service.port()));
    for (int k = 0; k < kBurst; ++k) {
        // Non-blocking, so connect returns at once, with 0 or EINPROGRESS.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        sockets.push_back(fd);
        const int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        QVERIFY(rc == 0 || errno == EINPROGRESS);
    }
    // Every connection completes well within the system's first retry.
    QDeadlineTimer connectBound(700);
    for (const int fd : sockets) {
        // A socket turns writable when its connect has ended, whether it succeeded or failed.
        pollfd ready{fd, POLLOUT, 0};
        QVERIFY2(::poll(&ready, 1, int(std::max<qint64>(0, connectBound.remainingTime()))) == 1,
                 "a connection of the burst was not accepted in time");
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        QCOMPARE(error, 0);
    }
    const QByteArray request = programRequest();
    // Every request is sent before any answer is read, so all 300 wait on the service at once.
    for (const int fd : sockets)
        QCOMPARE(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), ssize_t(request.size()));
    // One 20 s bound for all the reads together; a socket that runs out counts as unanswered.
    QDeadlineTimer answerBound(20000);
    int answered = 0;
    for (const int fd : sockets) {
        QByteArray received;
        while (!received.contains("</html>")) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, int(std::max<qint64>(0, answerBound.remainingTime()))) <= 0)
                break;
            char piece[4096];
            const ssize_t n = ::recv(fd, piece, sizeof(piece), 0);
            if (n <= 0)
                break;
            received.append(piece, n);
        }
        // An answer counts only with status 200 and the star's record in it.
        answered += received.startsWith("HTTP/1.1 200 ") && received.contains("</b>   1 U1 ");
    }
    QCOMPARE(answered, kBurst);
}

void TestCatalogueService::unreadableRequestLine_data()
{
    QTest::addColumn<QByteArray>("requestLine");
    // A NUL byte, then a blank, inside the target: both leave the request line unreadable.
    QTest::newRow("NUL in the target") << QByteArray("GET /skycat/servers/usnoa_res?ra=1") + '\0' + "+2 HTTP/1.1\r\n";
    QTest::newRow("blank in the target") << QByteArray("GET /skycat/servers/usnoa_res?ra=1 2 HTTP/1.1\r\n");
}

void TestCatalogueService::unreadableRequestLine()
{
    QFETCH(QByteArray, requestLine);
    // Guards the rows: each must be one complete request line.
    QVERIFY(requestLine.endsWith("HTTP/1.1\r\n"));
    Service service({{"U1", 23.70833, 22.01972, 11.2}});
    QVERIFY(service.start(0));
    RawConnection connection(service.port());
    QVERIFY(connection.connected());
    QVERIFY(connection.send(requestLine + "Host: 127.0.0.1\r\n\r\n"));
    QByteArray received;
    // Read only as far as the end of the answer's head.
    QVERIFY2(connection.read(received, 30000, "\r\n\r\n"), "no answer");
    QVERIFY2(received.startsWith("HTTP/1.1 400 "), received.constData());
    // A good query sent after the refusal finds the connection closed.
    (void)connection.send("GET /skycat/servers/usnoa_res?" + kProgramQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QVERIFY2(connection.read(received, 30000), "the connection was kept");
    // `received` still holds the 400, so a count of 1 means the good query got no answer.
    QCOMPARE(received.count("HTTP/1.1 "), 1);
    // A request line that cannot be read leaves no recorded target.
    QCOMPARE(service.receivedTargets(), QList<QByteArray>());
}

void TestCatalogueService::bodyRefusedUnread_data()
{
    // None of these bodies is ever sent: the refusal must come without them.
    QTest::addColumn<QByteArray>("head");
    // Content-Length and Transfer-Encoding announce a body that never comes.
    QTest::newRow("POST of 200 MB") << QByteArray("POST /skycat/servers/usnoa_res HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                  "Content-Length: 200000000\r\n\r\n");
    QTest::newRow("GET with a body") << QByteArray("GET /skycat/servers/usnoa_res?" + kProgramQuery +
                                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n");
    QTest::newRow("chunked body") << QByteArray("POST /other HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                "Transfer-Encoding: chunked\r\n\r\n");
    QTest::newRow("length not a number") << QByteArray("POST /other HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                       "Content-Length: lots\r\n\r\n");
}

void TestCatalogueService::bodyRefusedUnread()
{
    QFETCH(QByteArray, head);
    Service service({{"U1", 23.70833, 22.01972, 11.2}});
    QVERIFY(service.start(0));
    RawConnection connection(service.port());
    QVERIFY(connection.connected());
    QVERIFY(connection.send(head));
    // Well under the request's own deadline: a service waiting for the body
    // says nothing in this time.
    QByteArray received;
    // 2 s is the bound; 413 has to come without the body.
    QVERIFY2(connection.read(received, 2000, "\r\n\r\n"), "no answer before the body");
    QVERIFY2(received.startsWith("HTTP/1.1 413 "), received.constData());
}

void TestCatalogueService::drippingHeadIsCut()
{
    // A client that sends its request a byte every half second, never
    // leaving the service a second's pause, is dropped all the same.
    Service service({{"U1", 23.70833, 22.01972, 11.2}});
    QVERIFY(service.start(0));
    RawConnection connection(service.port());
    QVERIFY(connection.connected());
    // Longer than the 20 bytes the loop sends, so the head never ends.
    const QByteArray head = "GET /skycat/servers/usnoa_res?" + kProgramQuery + "&pad=" + QByteArray(100, 'x');
    bool dropped = false;
    // At most 20 bytes, half a second apart, so at most about 10 s.
    for (int k = 0; k < head.size() && k < 20 && !dropped; ++k) {
        if (!connection.send(head.mid(k, 1))) {
            dropped = true;
            break;
        }
        pollfd ready{connection.fd(), POLLIN, 0};
        // A failed send also counts as dropped, in the check above.
        if (::poll(&ready, 1, 500) > 0) {
            char piece[4096];
            // When a refusal page arrives, recv returns its bytes and dropped stays false; the
            // next poll then finds the close.
            dropped = ::recv(connection.fd(), piece, sizeof(piece), 0) <= 0; // a refusal's page comes first
        }
    }
    QVERIFY2(dropped, "a dripping request was kept for 10 s");
}

void TestCatalogueService::keptTargetsAreBounded()
{
    Service service(std::vector<Star>{});
    QVERIFY(service.start(0));
    httplib::Client client("127.0.0.1", service.port());
    // Five more than kept: the first five, /other?0 to /other?4, drop out.
    const int sent = int(Service::kKeptTargets) + 5;
    for (int k = 0; k < sent; ++k)
        QVERIFY(client.Get("/other?" + std::to_string(k)));
    const QList<QByteArray> kept = service.receivedTargets();
    QCOMPARE(kept.size(), qsizetype(Service::kKeptTargets));
    // Oldest first: the first one kept is the sixth sent.
    QCOMPARE(kept.front(), QByteArray("/other?5"));
    QCOMPARE(kept.back(), "/other?" + QByteArray::number(sent - 1));
}

void TestCatalogueService::logEscapesControlBytes_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("logged");
    // Printable ASCII passes unchanged.
    QTest::newRow("the program's query") << QByteArray("/skycat/servers/usnoa_res?" + kProgramQuery)
                                         << QByteArray("/skycat/servers/usnoa_res?" + kProgramQuery);
    // CR and LF become \x0d and \x0a, so the target cannot start a log line of its own.
    QTest::newRow("forged line") << QByteArray("/a\r\nlistening on x") << QByteArray("/a\\x0d\\x0alistening on x");
    // ESC and BEL become \x1b and \x07; the printable "[2J" stays.
    QTest::newRow("terminal escape") << QByteArray("/\x1b[2J\x07") << QByteArray("/\\x1b[2J\\x07");
    QTest::newRow("delete and tab") << QByteArray("/\x7f\t") << QByteArray("/\\x7f\\x09");
    // The backslash itself becomes \x5c, so a literal "\x41" in a target differs from an escape.
    QTest::newRow("backslash itself") << QByteArray("/\\x41") << QByteArray("/\\x5cx41");
    // Bytes of 0x80 and above pass unchanged, so UTF-8 stays readable.
    QTest::newRow("UTF-8 kept") << QByteArray("/\xc3\xa9") << QByteArray("/\xc3\xa9");
}

void TestCatalogueService::logEscapesControlBytes()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, logged);
    QCOMPARE(escapeForLog(target), logged);
}

void TestCatalogueService::sampleSkyStarList()
{
    // The sample sky's star list is served as it is written.
    QTemporaryDir dir;
    // Writes the sample sky, its star list file included, into the temporary folder.
    const sample_sky::SampleSky sky = sample_sky::generateSampleSky(dir.path());
    const std::vector<Star> stars = loadStarListFile(dir.filePath(sample_sky::kStarListFile));
    QCOMPARE(stars.size(), sky.stars.size());
    for (size_t k = 0; k < stars.size(); ++k) {
        QCOMPARE(stars[k].id, sky.stars[k].id);
        QCOMPARE(stars[k].raDeg, sky.stars[k].raDeg);
        QCOMPARE(stars[k].decDeg, sky.stars[k].decDeg);
        QCOMPARE(stars[k].magnitude, sky.stars[k].magnitude);
    }
    // The program's own query around the sample field: status 200 and more than ten records.
    const Answer answer = answerTarget(stars, "/skycat/servers/usnoa_res?" + kProgramQuery);
    QCOMPARE(answer.status, 200);
    StarTable table;
    parseCatalogueAnswer(answer.body, 1, 1, table);
    QVERIFY(table.starTotal > 10);
}

QTEST_GUILESS_MAIN(TestCatalogueService)
#include "tst_catalogue_service.moc"
