// Catalogue extracts (CSV, TSV) served as star lists.

#include "sky_index.h"
#include "star_extract.h"
#include "star_list.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace catalogue;

// Each _data slot fills the table that the test slot of the same name then runs once per row; the
// tests drive parseExtract, isExtract and loadListOrExtract only through small texts and files.
class TestStarExtract : public QObject {
    Q_OBJECT
private slots:
    void extract_data();
    void extract();
    void extractErrors_data();
    void extractErrors();
    void recognised_data();
    void recognised();
    void loadedByItsContent();
};

namespace {
// As the catalogue browser writes a tab-separated extract.
const QString kVizierTsv = QStringLiteral("#\n# VizieR Astronomical Server\n#Title: Tycho-2\n"
                                          "RAJ2000\tDEJ2000\tTYC\tVTmag\tVmag\n"
                                          "\"h:m:s\"\t\"d:m:s\"\t\t mag\tmag\n"
                                          "----------\t---------\t-----\t------\t-----\n"
                                          "08 51 18.00\t+11 49 30.0\t814-1\t10.3\t10.25\n"
                                          "08 50 59.99\t-00 30 00.0\t814-2\t11.0\t\n"
                                          "08 52 00.00\t+11 40 00.0\t814-3\t12.0\t11.90\n");
} // namespace

void TestStarExtract::extract_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("ra");  // of the first star
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("mag");
    // Worked numbers: 8h51m18s is 8 + 0.85 + 0.005 = 8.855 hours, times 15 gives 132.825 degrees;
    // +11°49'30" is 11 + 0.81667 + 0.00833 = 11.825 degrees, the same position the CSV row gives
    // directly in degrees.
    const double ra = (8 + 51 / 60.0 + 18 / 3600.0) * 15, dec = 11 + 49 / 60.0 + 30 / 3600.0;
    // The extract holds three data rows, but the second has an empty Vmag, so only two stars are
    // expected, and the first star's magnitude is its Vmag 10.25 rather than its VTmag 10.3.
    QTest::newRow("TSV, sexagesimal, units and dashes, a star without V") << kVizierTsv << 2 << ra << dec << 10.25;
    QTest::newRow("CSV in degrees") << QStringLiteral("# an extract\nra,dec,mag\n132.825,11.825,10.3\n1,-2,3\n") << 2
                                    << 132.825 << 11.825 << 10.3;
    QTest::newRow("names in any case, extra columns")
        << QStringLiteral("id,_raj2000,_DEJ2000,gmag\nA,10.5,-20.25,15.5\n") << 1 << 10.5 << -20.25 << 15.5;
    // Both ra and RA_ICRS are present and RA_ICRS's 2 is expected, as is Rmag's 5 over mag's 4:
    // the order of the names in the lists quoted by the error messages decides, not the order of
    // the columns.
    QTest::newRow("first name of the list preferred")
        << QStringLiteral("ra,RA_ICRS,dec,mag,Rmag\n1,2,3,4,5\n") << 1 << 2.0 << 3.0 << 5.0;
    // Fields here are separated by semicolons and quoted; "-00:30:00" must keep its sign although
    // its degrees are zero, giving -0.5, and one hour of right ascension gives 15 degrees.
    QTest::newRow("colons, south below one degree")
        << QStringLiteral("RAJ2000;DEJ2000;Vmag\n\"01:00:00\";\"-00:30:00\";9.1\n") << 1 << 15.0 << -0.5 << 9.1;
    // A row of dashes straight after the header is skipped even with no row of units between them.
    QTest::newRow("dashes without units") << QStringLiteral("RA_ICRS\tDE_ICRS\tGmag\n---\t---\t---\n5\t6\t7\n") << 1
                                          << 5.0 << 6.0 << 7.0;
}

void TestStarExtract::extract()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(double, ra);
    QFETCH(double, dec);
    QFETCH(double, mag);
    // The path feeds only the identifiers: every star must get the prefix UGAI here, as m67.dat
    // gives UM67 in loadedByItsContent.
    const std::vector<Star> stars = parseExtract(text, QStringLiteral("/data/gaia_field.csv"));
    QCOMPARE(int(stars.size()), count);
    // Positions are compared within 1e-9 degrees because the sexagesimal sum need not equal the
    // decimal literal to the last bit; magnitudes are compared exactly.
    QVERIFY(std::fabs(stars[0].raDeg - ra) < 1e-9);
    QVERIFY(std::fabs(stars[0].decDeg - dec) < 1e-9);
    QCOMPARE(stars[0].magnitude, mag);
    for (const Star &s : stars) {
        // Each identifier must equal positionId for the same prefix and position and be 14
        // characters long, whatever the extract's own identifier column holds.
        QVERIFY2(s.id.startsWith(QStringLiteral("UGAI")), qPrintable(s.id));
        QCOMPARE(s.id, positionId(QStringLiteral("UGAI"), s.raDeg, s.decDeg));
        QCOMPARE(s.id.size(), 14);
    }
}

void TestStarExtract::extractErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no magnitude") << "RAJ2000,DEJ2000,B-V\n1,2,0.5\n"
                                  << "line 1: the extract has no column for a magnitude (Vmag, Rmag, Gmag, mag)";
    QTest::newRow("no position") << "# c\nname,Vmag\nA,5\n"
                                 << "line 2: the extract has no column for a right ascension (RAJ2000, _RAJ2000, "
                                    "RA_ICRS, ra), nor a declination (DEJ2000, _DEJ2000, DE_ICRS, dec)";
    // extractErrors compares only the start of each message, so these rows give just a prefix,
    // such as the line and the field that failed.
    QTest::newRow("nothing but comments") << "# only\n# comments\n" << "no header line";
    QTest::newRow("right ascension of letters") << "ra,dec,mag\n1,2,3\nx,2,3\n" << "line 3: right ascension";
    // Right ascension must stay below 24 hours and declination within ±90 degrees, so 24 00 00 and
    // +91 00 00 are refused.
    QTest::newRow("24 hours") << "ra,dec,mag\n24 00 00,2,3\n" << "line 2: right ascension";
    QTest::newRow("beyond the pole") << "ra,dec,mag\n1,+91 00 00,3\n" << "line 2: declination";
    QTest::newRow("short row") << "ra,dec,mag\n1,2\n" << "line 2: 2 columns";
    QTest::newRow("magnitude of letters") << "ra,dec,mag\n1,2,bright\n" << "line 2: magnitude";
    QTest::newRow("negative minutes") << "ra,dec,mag\n12 -3 00,2,3\n" << "line 2: right ascension";
    // "" in a quoted field is a quote: here a seconds mark, which no angle holds.
    QTest::newRow("doubled quote in a quoted field")
        << "ra,dec,mag\n132.825,\"+11 49 30\"\"\",10.3\n" << "line 2: declination \"+11 49 30\"\" is neither";
}

void TestStarExtract::extractErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        parseExtract(text, QStringLiteral("extract.csv"));
        QFAIL("the extract was accepted");
    } catch (const StarListError &e) {
        // The message is checked by prefix, and the full text of what() is printed when it does
        // not match.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    }
}

void TestStarExtract::recognised_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("extract");
    // A header of "# id ra dec mag" with tab-separated rows is still a star list; .CSV in upper
    // case and .tsv are extracts by name alone, even with empty text, and known column names make
    // one without an extension.
    QTest::newRow("star list with tabs") << "stars.txt" << "# id ra dec mag\nU1\t1\t2\t3\n" << false;
    QTest::newRow("CSV by its name") << "field.CSV" << "" << true;
    QTest::newRow("TSV by its name") << "field.tsv" << "" << true;
    QTest::newRow("extract by its header") << "field.txt" << kVizierTsv << true;
    QTest::newRow("CSV header, no extension") << "field" << "x,RA_ICRS,DE_ICRS,Gmag\n" << true;
}

void TestStarExtract::recognised()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(bool, extract);
    QCOMPARE(isExtract(path, text), extract);
}

void TestStarExtract::loadedByItsContent()
{
    QTemporaryDir dir;
    const QString extract = dir.filePath("m67.dat"), list = dir.filePath("list.txt");
    // Each QFile closes, and so flushes, when it goes out of scope at the end of its iteration,
    // before the loads below read the file.
    for (const auto &[path, text] : {std::pair{extract, kVizierTsv}, std::pair{list, QStringLiteral("U1 1 2 3\n")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // m67.dat has no CSV or TSV extension, so only the VizieR header in its content can make it an
    // extract; list.txt is read as a star list and keeps its own id U1.
    QCOMPARE(loadListOrExtract(extract).size(), size_t(2));
    QVERIFY(loadListOrExtract(extract)[0].id.startsWith(QStringLiteral("UM67")));
    QCOMPARE(loadListOrExtract(list)[0].id, QStringLiteral("U1"));
    try {
        loadListOrExtract(dir.filePath("none.csv"));
        QFAIL("a missing file was read");
    } catch (const StarListError &e) {
        // A file that cannot be opened must raise StarListError whose message begins with the
        // file's path and a colon.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(dir.filePath("none.csv") + u':'), e.what());
    }
}

QTEST_GUILESS_MAIN(TestStarExtract)
#include "tst_star_extract.moc"
