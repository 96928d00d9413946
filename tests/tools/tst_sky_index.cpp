// The whole sky from index files: reading, merging, bad files, the cone
// search against a plain star list, and which queries a star list answers.

#include "catalogue_service.h"
#include "astrometry/catalogue_parser.h"
#include "cone_query.h"
#include "sky.h"
#include "sky_index.h"
#include "support/catalogue_fixture.h"
#include "support/index_file.h"
#include "support/sample_job.h"
#include "star_extract.h"

#include <httplib.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <sys/stat.h>

using namespace catalogue;
using testing::coneQuery;
using astrometry::StarTable;
using astrometry::parseCatalogueAnswer;
using testing::IndexStar;

// Tests a whole-sky star catalogue read from FITS index files, and how a Sky chooses between that
// catalogue and the star lists it holds. Each slot's _data function describes its cases as table
// rows. The matching test writes the row's files into a fresh QTemporaryDir, loads them through
// SkyIndex::load, loadListOrExtract with Sky, catalogue::openSky, or a running Service queried
// over HTTP, and compares magnitudes, identifiers, positions, answer source or reported problems
// against the row. Helpers in the anonymous namespace supply the stars written for each file kind
// and turn an answer into its ordered list of ids.
class TestSkyIndex : public QObject {
    Q_OBJECT
private slots:
    void readFiles_data();
    void readFiles();
    void coneAsAStarList_data();
    void coneAsAStarList();
    void whereListsAnswer_data();
    void whereListsAnswer();
    void openSky_data();
    void openSky();
    void servedOverHttp_data();
    void servedOverHttp();
};

namespace {
// One arc-second in degrees. Offsets in right ascension below are divided by cos(dec) so that they
// are true separations on the sky rather than RA differences.
constexpr double kArcsec = 1.0 / 3600;
// 8h51m +11d48', a field far from the sample sky.
constexpr double kFarRa = 132.75, kFarDec = 11.8;

// Two files that share one star, 0.5" apart between them.
const std::vector<IndexStar> kFileA = {{132.75, 11.82, 9.5f}, {132.80, 11.85, 10.2f}};
// B's first star lies 0.5" east of A's first star. At dec 11.82 the cosine is about 0.9788, so the
// RA step is 0.5/3600/0.9788 ≈ 1.419e-4 degree.
const std::vector<IndexStar> kFileB = {{132.75 + 0.5 * kArcsec / std::cos(11.82 * M_PI / 180), 11.82, 9.6f},
                                       {132.70, 11.80, 8.1f}};

// The stars written in a file of readFiles' table, by its kind; none for
// the kinds that are no index file.
std::vector<IndexStar> starsOf(const QString &kind)
{
    // Stays empty for "garbage", "missing", "pipe" and "under a file", so readFiles writes no
    // index file for those and makes or omits the path itself.
    std::vector<IndexStar> stars;
    if (kind == u"B")
        return kFileB;
    // These kinds begin as A's stars. readFiles then damages "truncated" and "locked" on disk, and
    // writeIndexFile's extra argument adds the surplus magnitude row for "extra magnitudes".
    if (kind == u"A" || kind == u"truncated" || kind == u"locked" || kind == u"skewed" || kind == u"extra magnitudes")
        stars = kFileA;
    // Index 1 is the second star, which the expected problem text calls "star 2", so messages
    // count stars from one.
    if (kind == u"skewed")
        stars[1].vectorLength = 0.9;
    if (kind == u"NaN" || kind == u"99+") {
        // The star A shares with B has no usable magnitude here.
        stars = kFileA;
        // Only the shared star changes. A's second star, at 10.2, stays readable and still appears
        // in the answer.
        stars[0].magnitude = kind == u"NaN" ? std::numeric_limits<float>::quiet_NaN() : 99.95f;
    }
    // Replaces the stars entirely: one star, 2" of true separation east of B's shared star, with
    // its own magnitude 9.4 so it is easy to spot in the answer.
    if (kind == u"2 apart") // 2" east of B's shared star
        stars = {{kFileB[0].raDeg + 2 * kArcsec / std::cos(11.82 * M_PI / 180), 11.82, 9.4f}};
    if (kind == u"pair") // a close double, 0.5" apart
        stars = {{132.78, 11.83, 11.0f}, {132.78 + 0.5 * kArcsec / std::cos(11.83 * M_PI / 180), 11.83, 11.5f}};
    return stars;
}

// Keeps the answer's order, so comparing two id lists checks both membership and ordering.
QStringList ids(const std::vector<Star> &stars)
{
    QStringList list;
    for (const Star &s : stars)
        list << s.id;
    return list;
}
} // namespace

void TestSkyIndex::readFiles_data()
{
    // Each file: "A" or "B" above, "garbage" (not FITS), "truncated" (A cut
    // in its data), "missing" (not there), "pipe" (a named pipe, which no
    // one writes), "under a file" (a path through a plain file), "locked"
    // (A, unreadable to its owner), "skewed" (A with a vector of length 0.9),
    // "extra magnitudes" (A with one more MAG_VT row than stars), "NaN" and
    // "99+" (A with that magnitude for the star it shares with B), "2 apart"
    // (a star 2" from B's shared star), "pair" (two stars 0.5" apart).
    QTest::addColumn<QStringList>("files");
    // Expected magnitudes in answer order, which is brightest first, e.g. {8.1, 9.5, 10.2}.
    QTest::addColumn<QList<double>>("magnitudes"); // of the field's answer
    // The part before the colon is a kind and is replaced by its full path before comparing, so
    // "missing: no such file" is expected to begin "<dir>/missing.fits: no such file".
    QTest::addColumn<QStringList>("problems");     // "file: the start of what is said of it"
    QTest::newRow("one file") << QStringList{"A"} << QList<double>{9.5, 10.2} << QStringList{};
    // A's and B's shared stars are 0.5" apart and count as one. A's copy (9.5) is kept because A
    // is read first.
    QTest::newRow("shared star kept once") << QStringList{"A", "B"} << QList<double>{8.1, 9.5, 10.2} << QStringList{};
    // With B read first, B's copy (9.6) of the shared star wins, which shows the earlier file's
    // star is the one kept.
    QTest::newRow("order of the files") << QStringList{"B", "A"} << QList<double>{8.1, 9.6, 10.2} << QStringList{};
    QTest::newRow("damaged file") << QStringList{"garbage", "B"} << QList<double>{8.1, 9.6}
                                  << QStringList{"garbage: not a FITS file"};
    QTest::newRow("truncated file") << QStringList{"truncated", "B"} << QList<double>{8.1, 9.6}
                                    << QStringList{"truncated: "};
    QTest::newRow("missing file") << QStringList{"A", "missing"} << QList<double>{9.5, 10.2}
                                  << QStringList{"missing: no such file"};
    QTest::newRow("nothing usable") << QStringList{"missing", "garbage"} << QList<double>{}
                                    << QStringList{"missing: ", "garbage: "};
    QTest::newRow("named pipe") << QStringList{"pipe", "A"} << QList<double>{9.5, 10.2}
                                << QStringList{"pipe: a named pipe, not a regular file"};
    QTest::newRow("path through a file") << QStringList{"under a file", "A"} << QList<double>{9.5, 10.2}
                                         << QStringList{"under a file: cannot be read (Not a directory)"};
    QTest::newRow("no permission") << QStringList{"locked", "B"} << QList<double>{8.1, 9.6}
                                   << QStringList{"locked: cannot be read (Permission denied)"};
    QTest::newRow("a vector off the sphere") << QStringList{"skewed", "B"} << QList<double>{8.1, 9.6}
                                             << QStringList{"skewed: star 2 is not a direction on the sky"};
    QTest::newRow("more magnitudes than stars") << QStringList{"extra magnitudes", "B"} << QList<double>{8.1, 9.6}
                                                << QStringList{"extra magnitudes: 3 magnitudes for 2 stars"};
    // Left out when read, such a star hides no other file's star.
    QTest::newRow("NaN magnitude") << QStringList{"NaN", "B"} << QList<double>{8.1, 9.6, 10.2} << QStringList{};
    // 99.95 is treated like NaN: A's shared star is dropped and B's 9.6 survives.
    QTest::newRow("magnitude beyond 99.9") << QStringList{"99+", "B"} << QList<double>{8.1, 9.6, 10.2} << QStringList{};
    // 2" is too far apart to merge, so both 9.4 and B's 9.6 are kept.
    QTest::newRow("2\" apart in two files") << QStringList{"2 apart", "B"} << QList<double>{8.1, 9.4, 9.6}
                                            << QStringList{};
    // Two stars 0.5" apart within one file are both kept, though the same separation across two
    // files merges them.
    QTest::newRow("close pair in one file") << QStringList{"pair", "B"} << QList<double>{8.1, 9.6, 11.0, 11.5}
                                            << QStringList{};
}

void TestSkyIndex::readFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QList<double>, magnitudes);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    QStringList paths;
    // "under a file" points into dir/plain, which is made a regular file below, so opening the
    // path fails with "Not a directory".
    const auto pathOf = [&dir](const QString &kind) {
        return kind == u"under a file" ? dir.filePath(QStringLiteral("plain/index.fits")) : dir.filePath(kind + ".fits");
    };
    for (const QString &kind : files) {
        const QString path = pathOf(kind);
        paths << path;
        // Written before the later steps, which change the permissions of, or truncate, a file
        // that must already exist.
        if (const std::vector<IndexStar> stars = starsOf(kind); !stars.empty())
            QVERIFY(testing::writeIndexFile(path, stars, kind == u"extra magnitudes" ? 1 : 0));
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == u"under a file") {
            QFile plain(dir.filePath(QStringLiteral("plain")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        if (kind == u"locked") {
            // Clears every permission bit. If the file can still be opened, as for a privileged
            // user, the row cannot test a refusal and is skipped.
            QVERIFY(QFile::setPermissions(path, {}));
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("this user reads every file");
        }
        if (kind == u"garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 20000 bytes of 'x', with no FITS header at the start.
            file.write(QByteArray(20000, 'x'));
        }
        if (kind == u"truncated") {
            QFile file(path);
            // FITS files are made of 2880-byte blocks. Cutting one whole block plus 100 bytes
            // leaves the data section short.
            QVERIFY(file.resize(file.size() - 2880 - 100));
        }
    }
    QStringList said;
    const SkyIndex index = SkyIndex::load(paths, &said);
    // One problem line for each bad file, in file order, and none for good files.
    QCOMPARE(said.size(), problems.size());
    for (int k = 0; k < problems.size(); ++k) {
        const qsizetype colon = problems[k].indexOf(u':');
        const QString expected = pathOf(problems[k].left(colon)) + problems[k].mid(colon);
        // Every reported problem ends by saying the file was left out.
        QVERIFY2(said[k].startsWith(expected) && said[k].endsWith(QStringLiteral(", left out")), qPrintable(said[k]));
    }

    // The 10' cone around A's shared star covers every test star. The farthest, at 132.80 +11.85,
    // is about 3.4' away.
    const std::vector<Star> answer = index.select(coneQuery(132.75, 11.82, 10));
    QList<double> got;
    for (const Star &s : answer) {
        // Magnitudes are stored as floats. 10.2f widens to 10.19999980926…, so rounding to one
        // decimal makes it compare equal to 10.2.
        got << std::round(s.magnitude * 10) / 10;
        QVERIFY(s.id.startsWith(QStringLiteral("UT2-")));
        // "UT2-" plus ten characters.
        QCOMPARE(s.id.size(), 14);
        // The id is computed from the returned position alone, so the same star gets the same id
        // whichever file supplied it.
        QCOMPARE(s.id, skyStarId(s.raDeg, s.decDeg));
    }
    QCOMPARE(got, magnitudes);
    // Positions come back within a thousandth of an arc-second.
    for (const Star &s : answer) {
        bool written = false;
        for (const QString &kind : files)
            for (const IndexStar &w : starsOf(kind))
                written = written || angularDistanceDeg(s.raDeg, s.decDeg, w.raDeg, w.decDeg) < 1e-3 * kArcsec;
        QVERIFY(written);
    }
    // A second identical query must give the same ids in the same order.
    QCOMPARE(ids(index.select(coneQuery(132.75, 11.82, 10))), ids(answer));
}

void TestSkyIndex::coneAsAStarList_data()
{
    QTest::addColumn<double>("ra");
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("radiusArcmin");
    QTest::addColumn<int>("maxStars");
    QTest::newRow("usual field") << 132.75 << 11.82 << 20.0 << 5000;
    QTest::newRow("two degrees") << 45.0 << -30.0 << 120.0 << 5000;
    QTest::newRow("across RA 0") << 0.1 << 5.0 << 60.0 << 5000;
    QTest::newRow("round the pole") << 200.0 << 89.5 << 60.0 << 5000;
    QTest::newRow("high declination") << 300.0 << -80.0 << 90.0 << 5000;
    // A cap of 7 stars checks that the index cuts its answer at the same stars the list selection
    // keeps.
    QTest::newRow("nout") << 45.0 << -30.0 << 120.0 << 7;
}

void TestSkyIndex::coneAsAStarList()
{
    // Stars strewn round the centre: the index answers as selectStars does
    // on the same stars given as a list.
    QFETCH(double, ra);
    QFETCH(double, dec);
    QFETCH(double, radiusArcmin);
    QFETCH(int, maxStars);
    QRandomGenerator random(42);
    std::vector<IndexStar> written;
    std::vector<Star> list;
    // Stars spread to twice the radius, in degrees, so many fall outside the cone. For 20' the
    // spread is ±0.667°.
    const double spread = radiusArcmin / 60 * 2;
    for (int k = 0; k < 3000; ++k) {
        // Clamped at the poles. In the "round the pole" row, values above 90 pile up at dec 90.
        const double d = std::clamp(dec + (random.generateDouble() * 2 - 1) * spread, -90.0, 90.0);
        // The RA spread grows by 1/cos(dec) to keep the spread on the sky even. The floor of 0.01
        // stops it exploding near the pole, where cos(89.5°) ≈ 0.0087.
        double r = ra + (random.generateDouble() * 2 - 1) * spread / std::max(0.01, std::cos(d * M_PI / 180));
        // The double fmod wraps into [0, 360) for negative values too: -0.3 gives 359.7. This
        // matters for the "across RA 0" row.
        r = std::fmod(std::fmod(r, 360) + 360, 360);
        const float mag = float(6 + random.generateDouble() * 9);
        written.push_back({r, d, mag});
        // The same stars as a plain list, with ids made by skyStarId, so selectStars gives the
        // reference answer.
        list.push_back({skyStarId(r, d), r, d, double(mag)});
    }
    QTemporaryDir dir;
    QVERIFY(testing::writeIndexFile(dir.filePath("index.fits"), written));
    QStringList problems;
    const SkyIndex index = SkyIndex::load({dir.filePath("index.fits")}, &problems);
    QCOMPARE(problems, QStringList());
    const ConeQuery q = coneQuery(ra, dec, radiusArcmin, 13, maxStars);
    const std::vector<Star> expected = selectStars(list, q);
    // Guards against a trivial pass. With a cap of 7, more than 6 stars must be found; otherwise
    // more than 50.
    QVERIFY(expected.size() > size_t(maxStars < 100 ? maxStars - 1 : 50));
    const std::vector<Star> got = index.select(q);
    QCOMPARE(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
        // Exact comparison holds because both sides widen the same float magnitude to double.
        QCOMPARE(got[k].magnitude, expected[k].magnitude);
        QVERIFY2(angularDistanceDeg(got[k].raDeg, got[k].decDeg, expected[k].raDeg, expected[k].decDeg) < 1e-3 * kArcsec,
                 qPrintable(QStringLiteral("star %1").arg(k)));
    }
}

void TestSkyIndex::whereListsAnswer_data()
{
    // The whole sky holds 60 stars round each of four fields; a list answers
    // only the queries centred where its own stars are. Lists: "stray" (50
    // stars of an extract round 5h34m +22 and one row at 17h34m -22), "all
    // sky" (200 stars strewn over the sky), "sample" (the sample sky),
    // "extract" (300 stars of an extract exported round 8h51m +11d49').
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("wholeSky");
    QTest::addColumn<double>("ra");
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("radiusArcmin");
    QTest::addColumn<bool>("fromList");
    // Each whole-sky field holds 60 stars within 0.25°, so a 20' (0.333°) query at a field's
    // centre returns all 60.
    QTest::addColumn<int>("count"); // -1: not checked
    const double sampleRa = 23.70833, sampleDec = 22.01972;
    QTest::newRow("stray row: a far field") << "stray" << true << kFarRa << kFarDec << 20.0 << false << 60;
    QTest::newRow("stray row: the extract's field") << "stray" << true << 83.5 << 22.0 << 20.0 << true << 50;
    QTest::newRow("stray row: its own place") << "stray" << true << 263.5 << -22.0 << 5.0 << true << 1;
    QTest::newRow("all-sky list: a far field") << "all sky" << true << kFarRa << kFarDec << 20.0 << false << 60;
    QTest::newRow("all-sky list: the sample field") << "all sky" << true << sampleRa << sampleDec << 20.0 << false << 60;
    QTest::newRow("sample sky: its field") << "sample" << true << sampleRa << sampleDec << 20.0 << true << -1;
    QTest::newRow("sample sky: a far field") << "sample" << true << kFarRa << kFarDec << 20.0 << false << 60;
    QTest::newRow("extract: its field") << "extract" << true << kFarRa << kFarDec << 20.0 << true << -1;
    QTest::newRow("extract: a small query in it") << "extract" << true << kFarRa + 0.1 << kFarDec << 5.0 << true << -1;
    // One degree north of the extract lies outside both the list's stars and every whole-sky
    // field, so the whole sky answers with 0 stars.
    QTest::newRow("extract: beside its field") << "extract" << true << kFarRa << kFarDec + 1 << 20.0 << false << 0;
    QTest::newRow("extract: another field") << "extract" << true << 83.5 << 22.0 << 20.0 << false << 60;
    // With no whole sky set, the list answers even a query far from its stars, and finds nothing
    // there.
    QTest::newRow("a lone list answers everything") << "stray" << false << kFarRa << kFarDec << 20.0 << true << 0;
}

void TestSkyIndex::whereListsAnswer()
{
    QFETCH(QString, list);
    QFETCH(bool, wholeSky);
    QFETCH(double, ra);
    QFETCH(double, dec);
    QFETCH(double, radiusArcmin);
    QFETCH(bool, fromList);
    QFETCH(int, count);
    QTemporaryDir dir;
    QRandomGenerator random(11);
    // Scatters n stars evenly over a disc. The sqrt of a uniform number gives the radius, so
    // density does not pile up at the centre. RA offsets are divided by cos(dec), and +360 before
    // fmod keeps RA non-negative.
    const auto round = [&random](double centreRa, double centreDec, double radiusDeg, int n, std::vector<Star> &into) {
        for (int k = 0; k < n; ++k) {
            const double r = radiusDeg * std::sqrt(random.generateDouble()), angle = random.generateDouble() * 2 * M_PI;
            const double d = centreDec + r * std::sin(angle);
            const double a = std::fmod(centreRa + r * std::cos(angle) / std::cos(d * M_PI / 180) + 360, 360);
            into.push_back({QStringLiteral("U%1").arg(k), a, d, 9 + random.generateDouble() * 3});
        }
    };
    std::vector<Star> stars;
    QString path = dir.filePath(QStringLiteral("list.csv"));
    if (list == u"stray") {
        round(83.5, 22.0, 0.25, 50, stars);
        // The one stray row far from the extract's cluster. Its presence lets the list answer a 5'
        // query at its own position with just that star.
        stars.push_back({"U", 263.5, -22.0, 10.0});
    } else if (list == u"all sky") {
        for (int k = 0; k < 200; ++k)
            stars.push_back({"U", random.generateDouble() * 360, std::asin(random.generateDouble() * 2 - 1) * 180 / M_PI,
                             10.0});
    } else if (list == u"extract") {
        round(kFarRa, kFarDec, 20.0 / 60, 300, stars);
    } else {
        stars = testing::serviceStars(sample_sky::makeSampleSky());
        // The sample sky is written as a plain list (id followed by three numbers), not as a CSV
        // extract.
        path = dir.filePath(QStringLiteral("stars.txt"));
    }
    {
        // Lists as the service reads them: the extracts as CSV.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The choice of format follows the path's suffix, the same suffix loadListOrExtract is
        // given below.
        const bool extract = path.endsWith(QStringLiteral(".csv"));
        QByteArray text = extract ? "ra,dec,mag\n" : "";
        for (const Star &star : stars) {
            const QStringList fields{QString::number(star.raDeg, 'f', 5), QString::number(star.decDeg, 'f', 5),
                                     QString::number(star.magnitude, 'f', 1)};
            // RA and dec with 5 decimals and magnitude with 1, as "ra,dec,mag" CSV rows or "id ra
            // dec mag" lines.
            text += (extract ? fields.join(u',') : star.id + u' ' + fields.join(u' ')).toLatin1() + '\n';
        }
        file.write(text);
    }
    std::vector<Star> skyStars;
    // The whole sky's four fields: the far field, the extract's and the stray row's places, and
    // the sample sky's centre.
    for (const auto &[a, d] : {std::pair{kFarRa, kFarDec}, {83.5, 22.0}, {263.5, -22.0}, {23.70833, 22.01972}})
        round(a, d, 0.25, 60, skyStars);
    std::vector<IndexStar> written;
    for (const Star &star : skyStars)
        written.push_back({star.raDeg, star.decDeg, float(star.magnitude)});
    QVERIFY(testing::writeIndexFile(dir.filePath("index.fits"), written));

    Sky sky;
    sky.addList(loadListOrExtract(path), path);
    if (wholeSky)
        sky.setWholeSky(std::make_shared<SkyIndex>(SkyIndex::load({dir.filePath("index.fits")}, nullptr)));
    QString source;
    const std::vector<Star> answer = sky.select(coneQuery(ra, dec, radiusArcmin, 15), &source);
    // Names which source answered: the list (with its path) or the whole sky.
    QCOMPARE(source, fromList ? QStringLiteral("the star list ") + path : QStringLiteral("the whole sky"));
    if (count >= 0)
        QCOMPARE(int(answer.size()), count);
}

void TestSkyIndex::openSky_data()
{
    // What the service starts with. Lists: "list" (good), "broken" (a bad
    // line), "pipe" (a named pipe no one writes), "header" (an extract of a
    // header line only), "nomag" (an extract whose rows have no magnitude).
    // The index folder holds "good" and/or "damaged" index files.
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QStringList>("indexFiles");
    QTest::addColumn<bool>("serves");
    // Entries holding %1 get the temporary folder's path before comparing. Each entry need only
    // begin the matching reported line.
    QTest::addColumn<QStringList>("said"); // the start of each line, in order
    const QString list = QStringLiteral("%1/list.txt: 1 star round RA 23.700 Dec +22.000, the farthest 0.00 deg away; "
                                        "it answers the queries centred where its stars are");
    QTest::newRow("a list, no whole sky") << QStringList{"list"} << QStringList{} << true
                                          << QStringList{list, "no whole-sky catalogue in "};
    QTest::newRow("the whole sky alone") << QStringList{} << QStringList{"good"} << true
                                         << QStringList{"the whole sky: 3 stars from 1 of 1 index files"};
    QTest::newRow("a damaged file beside a good one")
        << QStringList{"list"} << QStringList{"damaged", "good"} << true
        << QStringList{list, "%1/index-tycho2-damaged.fits: not a FITS file", "the whole sky: 3 stars from 1 of 2"};
    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << false
                                    << QStringList{"no whole-sky catalogue in ",
                                                   "nothing to serve: no star list given and no usable index file"};
    QTest::newRow("only a damaged file") << QStringList{} << QStringList{"damaged"} << false
                                         << QStringList{"%1/index-tycho2-damaged.fits: ", "no star in the index files",
                                                        "nothing to serve"};
    QTest::newRow("a list that cannot be read") << QStringList{"broken", "list"} << QStringList{"good"} << true
                                                << QStringList{"%1/broken.txt: line 2: ", list, "the whole sky: 3 stars"};
    QTest::newRow("only a list that cannot be read")
        << QStringList{"broken"} << QStringList{} << false
        << QStringList{"%1/broken.txt: line 2: ", "no whole-sky catalogue in ",
                       "nothing to serve: no usable star list and no usable index file"};
    QTest::newRow("a named pipe among the lists")
        << QStringList{"pipe", "list"} << QStringList{"good"} << true
        << QStringList{"%1/pipe.txt: a named pipe, not a regular file (left out)", list, "the whole sky: 3 stars"};
    QTest::newRow("an extract of a header only") << QStringList{"header"} << QStringList{"good"} << true
                                                 << QStringList{"%1/header.csv: no usable star", "the whole sky: 3 stars"};
    QTest::newRow("an extract without magnitudes")
        << QStringList{"nomag"} << QStringList{} << false
        << QStringList{"%1/nomag.csv: no usable star", "no whole-sky catalogue in ", "nothing to serve: no usable star list"};
}

void TestSkyIndex::openSky()
{
    QFETCH(QStringList, lists);
    QFETCH(QStringList, indexFiles);
    QFETCH(bool, serves);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QStringList listPaths;
    for (const QString &name : lists) {
        // Only the two extracts are CSV. The rest are plain lists.
        const bool extract = name == u"header" || name == u"nomag";
        listPaths << dir.filePath(name + (extract ? QStringLiteral(".csv") : QStringLiteral(".txt")));
        if (name == u"pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(listPaths.back()).constData(), 0600), 0);
            // A FIFO has no content to write, and opening it for writing could block with no
            // reader.
            continue;
        }
        QFile file(listPaths.back());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "broken" falls to the last case, a good line followed by a line without a magnitude.
        file.write(name == u"list"     ? "U1 23.7 22.0 11.0\n"
                   : name == u"header" ? "# an extract\nRAJ2000,DEJ2000,Vmag\n"
                   : name == u"nomag"  ? "ra,dec,mag\n1,2,\n3,4,\n"
                                       : "U1 23.7 22.0 11.0\nU2 1 2\n");
    }
    for (const QString &name : indexFiles) {
        const QString path = dir.filePath(QStringLiteral("index-tycho2-%1.fits").arg(name));
        if (name == u"good") {
            // Three stars, matching the "3 stars" expected in the whole-sky line.
            QVERIFY(testing::writeIndexFile(path, {{1, 2, 9}, {3, 4, 10}, {5, 6, 11}}));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 3000 'x' bytes, which is not FITS.
            file.write(QByteArray(3000, 'x'));
        }
    }
    QStringList told;
    // Gives no Sky when there is nothing to serve, and writes its report lines to told in order.
    const std::optional<Sky> sky = catalogue::openSky(listPaths, {}, dir.path(), &told);
    QCOMPARE(sky.has_value(), serves);
    QCOMPARE(told.size(), said.size());
    for (int k = 0; k < said.size(); ++k)
        QVERIFY2(told[k].startsWith(said[k].contains(u'%') ? said[k].arg(dir.path()) : said[k]), qPrintable(told[k]));
}

void TestSkyIndex::servedOverHttp_data()
{
    // The service asked as the program asks it, its answer read by the
    // program's parser. The whole sky: two stars either side of 0h at +56.7,
    // one far round at 250, stars of VT 12.1, 12.2, 13.1 and 11.3 (as the
    // index holds them: floats), two 0.03" apart at 4h00m00.001s
    // -29d59'59.99", and two of VT 10.0 at 10h +20, written east first.
    QTest::addColumn<QByteArray>("ra");
    QTest::addColumn<QByteArray>("dec");
    QTest::addColumn<QByteArray>("radmax");
    QTest::addColumn<QByteArray>("magbright");
    QTest::addColumn<QByteArray>("magfaint");
    QTest::addColumn<bool>("fromList"); // the same stars as a star list, which answers
    QTest::addColumn<QList<double>>("raDeg"); // of the records, in order
    QTest::addColumn<QStringList>("ids");     // of the records, when pinned
    QTest::newRow("centre west of 0h") << QByteArray("23+59+36") << QByteArray("56+42+0") << QByteArray("35")
                                       << QByteArray("0") << QByteArray("12.") << false
                                       << QList<double>{360.25, 359.9} << QStringList{};
    QTest::newRow("centre east of 0h") << QByteArray("0+0+12") << QByteArray("56+42+0") << QByteArray("35")
                                       << QByteArray("0") << QByteArray("12.") << false << QList<double>{0.25, -0.1}
                                       << QStringList{};
    QTest::newRow("a list across 0h") << QByteArray("23+59+36") << QByteArray("56+42+0") << QByteArray("35")
                                      << QByteArray("0") << QByteArray("12.") << true
                                      << QList<double>{360.25, 359.9} << QStringList{};
    QTest::newRow("110 degrees west of 0h") << QByteArray("0+0+12") << QByteArray("0+0+0") << QByteArray("7000")
                                            << QByteArray("0") << QByteArray("8.") << false << QList<double>{-110.0}
                                            << QStringList{};
    QTest::newRow("VT 12.100 at Mag max 12.1") << QByteArray("8+0+0") << QByteArray("30+0+0") << QByteArray("30")
                                               << QByteArray("0") << QByteArray("12.1.") << false
                                               << QList<double>{120.0} << QStringList{};
    QTest::newRow("VT 13.100 at Mag max 13.1") << QByteArray("13+20+0") << QByteArray("-10+0+0") << QByteArray("30")
                                               << QByteArray("0") << QByteArray("13.1.") << false
                                               << QList<double>{200.0} << QStringList{};
    QTest::newRow("VT 11.300 at Mag max 11.3") << QByteArray("13+24+0") << QByteArray("-10+0+0") << QByteArray("30")
                                               << QByteArray("0") << QByteArray("11.3.") << false
                                               << QList<double>{201.0} << QStringList{};
    QTest::newRow("magbright above the brightest star")
        << QByteArray("8+0+0") << QByteArray("30+0+0") << QByteArray("30") << QByteArray("12.15") << QByteArray("13.")
        << false << QList<double>{120.05} << QStringList{};
    // Identifiers written out, not made by the code under test: cells of
    // 0.02" (declination rounded, right ascension cut) in base 36.
    QTest::newRow("identifiers of stars 0.03\" apart")
        << QByteArray("4+0+0") << QByteArray("-30+0+0") << QByteArray("1") << QByteArray("0") << QByteArray("12.")
        << false << QList<double>{60.0, 60.00001} << QStringList{"UT2-6W2M3BODC0", "UT2-6W2M3BODC2"};
    // The index holds its stars by declination band, then right ascension.
    QTest::newRow("equal magnitudes in the index's order")
        << QByteArray("10+0+0") << QByteArray("20+0+0") << QByteArray("5") << QByteArray("0") << QByteArray("12.")
        << false << QList<double>{150.0, 150.02} << QStringList{};
}

void TestSkyIndex::servedOverHttp()
{
    QFETCH(QByteArray, ra);
    QFETCH(QByteArray, dec);
    QFETCH(QByteArray, radmax);
    QFETCH(QByteArray, magbright);
    QFETCH(QByteArray, magfaint);
    QFETCH(bool, fromList);
    QFETCH(QList<double>, raDeg);
    QFETCH(QStringList, ids);
    // The first star of the close pair, at the position the identifier row's comment gives.
    const double pairRa = 60.000004, pairDec = -29.999996;
    const std::vector<IndexStar> written = {{0.25, 56.7, 9.0f},    {359.9, 56.7, 9.5f},   {250.0, 0.0, 7.5f},
                                            {120.0, 30.0, 12.1f},  {120.05, 30.0, 12.2f}, {200.0, -10.0, 13.1f},
                                            {201.0, -10.0, 11.3f}, {pairRa, pairDec, 9.0f},
                                            {pairRa + 0.03 * kArcsec / std::cos(pairDec * M_PI / 180), pairDec, 9.5f},
                                            {150.02, 20.0, 10.0f}, {150.0, 20.0, 10.0f}};
    QTemporaryDir dir;
    QVERIFY(testing::writeIndexFile(dir.filePath("index.fits"), written));
    Sky sky;
    if (fromList) {
        std::vector<Star> list;
        for (const IndexStar &s : written)
            list.push_back({QStringLiteral("UL"), s.raDeg, s.decDeg, s.magnitude});
        sky.addList(list);
    }
    // The whole sky is set in every row. In the list row, the list still answers because its stars
    // surround the query.
    sky.setWholeSky(std::make_shared<SkyIndex>(SkyIndex::load({dir.filePath("index.fits")}, nullptr)));
    Service service(std::move(sky));
    // Port 0 is passed, and the client then connects to whatever service.port() reports.
    QVERIFY(service.start(0));
    httplib::Client client("127.0.0.1", service.port());
    // Sends the target as written, so the '+' separators inside the ra and dec values reach the
    // service unchanged.
    client.set_url_encode(false);
    const QByteArray target = "/skycat/servers/usnoa_res?catalogue=usnoa&epoch=2000.0&chart=0&ra=" + ra + "&dec=" + dec +
                              "&object=&radmax=" + radmax + "&magbright=" + magbright + "&magfaint=" + magfaint +
                              "&format=2&sort=mr&nout=5000";
    const httplib::Result answer = client.Get(target.toStdString());
    QVERIFY(answer);
    QCOMPARE(answer->status, 200);
    // Whole units of 1e-5 degree: the records' precision, read back exactly.
    StarTable table;
    // The table is filled from index 1, which is why the loop below runs from 1 to starTotal.
    parseCatalogueAnswer(QByteArray::fromStdString(answer->body), 1e5, 1, table);
    QCOMPARE(table.starTotal, int(raDeg.size()));
    for (int k = 1; k <= table.starTotal; ++k) {
        // starX holds RA in units of 1e-5 degree, so 359.9 is expected as 35990000.
        QCOMPARE(table.starX[size_t(k)], std::round(raDeg[k - 1] * 1e5));
        // The list's ids are followed by a space in the parsed records, while the index's ids
        // begin "UT2-".
        QVERIFY2(table.starId[size_t(k)].startsWith(fromList ? QStringLiteral("UL ") : QStringLiteral("UT2-")),
                 qPrintable(table.starId[size_t(k)]));
        if (!ids.isEmpty())
            QCOMPARE(table.starId[size_t(k)], ids[k - 1]);
    }
}

QTEST_GUILESS_MAIN(TestSkyIndex)
#include "tst_sky_index.moc"
