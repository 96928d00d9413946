// Catalogue extracts (CSV, TSV) read as star lists.

#include "star_extract.h"
#include "sky_index.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace catalogue {

namespace {
// The names are tried in this order, each against every header column, so an earlier name wins
// wherever it stands: a header with both _RAJ2000 and RAJ2000 uses RAJ2000.
const QStringList kRaNames = {"RAJ2000", "_RAJ2000", "RA_ICRS", "ra"};
const QStringList kDecNames = {"DEJ2000", "_DEJ2000", "DE_ICRS", "dec"};
const QStringList kMagNames = {"Vmag", "Rmag", "Gmag", "mag"};

// A tab anywhere in the header means tabs. Otherwise the separator is a comma, unless the header
// has semicolons and no comma. A header with none of the three gets a comma and reads as one
// column: "ra;dec;Vmag" gives ';', "ra,dec;x" gives ','.
QChar separatorOf(const QString &header)
{
    if (header.contains(u'\t'))
        return u'\t';
    if (header.contains(u',') || !header.contains(u';'))
        return u',';
    return u';';
}

// One row's fields; a field may be quoted, with "" for a quote inside.
QStringList fieldsOf(const QString &line, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // A quote opens quoting anywhere in a field and is itself dropped; separators inside quotes
    // stay in the field, so the row "a, b",c gives the fields a, b and c.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // A doubled quote inside quotes adds one quote and skips the second, so "say ""hi"""
            // reads as say "hi".
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so a line ending in a separator has an empty last field.
    fields << field.trimmed();
    return fields;
}

int columnOf(const QStringList &header, const QStringList &names)
{
    // Gives the column matching the earliest name in the list, compared without case, or -1 when
    // no name matches.
    for (const QString &name : names)
        for (int k = 0; k < header.size(); ++k)
            if (header[k].compare(name, Qt::CaseInsensitive) == 0)
                return k;
    return -1;
}

// Degrees as a plain number, or one to three parts (the first in `unitDeg`
// degrees: 15 for hours) with an optional sign.
std::optional<double> angle(const QString &text, double unitDeg)
{
    static const QRegularExpression separators(QStringLiteral("[ :]+"));
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    // A single part goes to cNumber whole, sign and decimals included, and unitDeg is not applied:
    // a plain number is always degrees.
    if (parts.size() == 1)
        return cNumber(parts[0]);
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    // The sign is read from the first part only and applied to the whole sum, so "-00 30 00" gives
    // -0.5 even though its degrees are zero.
    const bool negative = parts[0].startsWith(u'-');
    double value = 0, unit = 1;
    for (int k = 0; k < parts.size(); ++k) {
        const QString part = k == 0 && (negative || parts[0].startsWith(u'+')) ? parts[0].mid(1) : parts[k];
        const std::optional<double> n = cNumber(part);
        // After the first part's sign is stripped, any further sign or negative value makes it no
        // angle, as in "+-5 10".
        if (!n || *n < 0 || part.startsWith(u'-') || part.startsWith(u'+'))
            return std::nullopt;
        // Parts are divided by 1, 60 and 3600: "12:30:36" with unitDeg 15 gives (12 + 0.5 + 0.01)
        // x 15 = 187.65 degrees.
        value += *n / unit;
        unit *= 60;
    }
    return (negative ? -value : value) * unitDeg;
}

bool isDashes(const QStringList &fields)
{
    static const QRegularExpression dashes(QStringLiteral("^-+$"));
    for (const QString &f : fields)
        if (!f.isEmpty() && !dashes.match(f).hasMatch())
            return false;
    // True only when every field is empty or dashes and there is at least one dash, so a row of
    // empty fields is not taken for dashes.
    return fields.join(QString()).startsWith(u'-');
}

QString prefixOf(const QString &name)
{
    QString letters;
    // completeBaseName drops only the last suffix; the first three ASCII letters or digits,
    // upper-cased, are kept and padded with X: "m45-stars.csv" gives UM45, "a.b.csv" gives UABX.
    for (const QChar c : QFileInfo(name).completeBaseName().toUpper())
        if (c.isLetterOrNumber() && c.unicode() < 128 && letters.size() < 3)
            letters += c;
    return QStringLiteral("U") + letters.leftJustified(3, u'X');
}

struct Line {
    // The 1-based line in the whole text, skipped lines counted, so errors name the line a user
    // sees in the file.
    int number;
    QString text;
};

std::vector<Line> dataLines(const QString &text)
{
    std::vector<Line> lines;
    const QStringList all = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < all.size(); ++i)
        if (!all[i].trimmed().isEmpty() && !all[i].trimmed().startsWith(u'#'))
            lines.push_back({i + 1, all[i]});
    return lines;
}
} // namespace

bool isExtract(const QString &path, const QString &text)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The extension decides alone; the content is looked at only for other names, and then only
    // its first 65536 characters.
    if (suffix == u"csv" || suffix == u"tsv" || suffix == u"tab")
        return true;
    const std::vector<Line> lines = dataLines(text.left(65536));
    if (lines.empty())
        return false;
    const QChar separator = separatorOf(lines.front().text);
    // The first line must hold the separator chosen for it, so a blank-separated star list line,
    // which gets a comma, is not taken for an extract.
    return lines.front().text.contains(separator) && columnOf(fieldsOf(lines.front().text, separator), kRaNames) >= 0;
}

ExtractRows extractRows(const QString &text)
{
    const std::vector<Line> lines = dataLines(text);
    ExtractRows table;
    if (lines.empty())
        return table;
    const QChar separator = separatorOf(lines.front().text);
    table.header = fieldsOf(lines.front().text, separator);
    table.headerLine = lines.front().number;
    // The two lines after the header are checked for dashes. Dashes on the second one skip it and
    // the units line before it; dashes on the first skip only that line. Units with no dashes
    // under them stay as a data row.
    size_t first = 1;
    // Units and dashes under the header.
    for (size_t k = 1; k < std::min<size_t>(3, lines.size()); ++k)
        if (isDashes(fieldsOf(lines[k].text, separator)))
            first = k + 1;
    for (size_t k = first; k < lines.size(); ++k)
        table.rows.push_back({lines[k].number, fieldsOf(lines[k].text, separator)});
    return table;
}

std::vector<Star> parseExtract(const QString &text, const QString &name)
{
    const ExtractRows table = extractRows(text);
    // Empty only when the text holds nothing but comments and blank lines.
    if (table.header.isEmpty())
        throw StarListError("no header line naming the columns");
    const QStringList &header = table.header;
    const int ra = columnOf(header, kRaNames), dec = columnOf(header, kDecNames), mag = columnOf(header, kMagNames);
    QStringList lacking;
    if (ra < 0)
        lacking << QStringLiteral("a right ascension (%1)").arg(kRaNames.join(QStringLiteral(", ")));
    if (dec < 0)
        lacking << QStringLiteral("a declination (%1)").arg(kDecNames.join(QStringLiteral(", ")));
    if (mag < 0)
        lacking << QStringLiteral("a magnitude (%1)").arg(kMagNames.join(QStringLiteral(", ")));
    // Every missing column is named in one message, after the header's line number.
    if (!lacking.isEmpty())
        throw StarListError(QStringLiteral("line %1: the extract has no column for %2")
                                .arg(table.headerLine).arg(lacking.join(QStringLiteral(", nor ")))
                                .toStdString());

    // A row may hold more fields than are used. One shorter than the last used column is rejected,
    // and badLine throws, so the indexing below stays in range.
    const int needed = std::max({ra, dec, mag}) + 1;
    const QString prefix = prefixOf(name);
    std::vector<Star> stars;
    for (const auto &[n, fields] : table.rows) {
        if (fields.size() < needed)
            badLine(n, QStringLiteral("%1 columns where the header names %2").arg(fields.size()).arg(header.size()));
        // Checked before the position, so a row with an empty magnitude is skipped even when its
        // position is unreadable.
        if (fields[mag].isEmpty())
            continue; // a star without a magnitude cannot answer a query
        // Blanks or colons in the right ascension mean hours: "12 30 36" gives 187.65 degrees,
        // while "187.65" stays degrees. Declination is always degrees.
        const std::optional<double> raDeg = angle(fields[ra], fields[ra].contains(u' ') || fields[ra].contains(u':') ? 15 : 1);
        const std::optional<double> decDeg = angle(fields[dec], 1);
        const std::optional<double> m = cNumber(fields[mag]);
        // The same ranges as the star list format, so the answer's record columns hold.
        if (!raDeg || *raDeg < 0 || *raDeg >= 360)
            badLine(n, QStringLiteral("right ascension \"%1\" is neither degrees nor h m s").arg(fields[ra]));
        if (!decDeg || *decDeg < -90 || *decDeg > 90)
            badLine(n, QStringLiteral("declination \"%1\" is neither degrees nor d m s").arg(fields[dec]));
        if (!m || *m < -9.9 || *m > 99.9)
            badLine(n, QStringLiteral("magnitude \"%1\" must be a number, -9.9 <= mag <= 99.9").arg(fields[mag]));
        // The identifier comes from the file-name prefix and the position, not from any column of
        // the extract.
        stars.push_back({positionId(prefix, *raDeg, *decDeg), *raDeg, *decDeg, *m});
    }
    return stars;
}

std::vector<Star> loadListOrExtract(const QString &path)
{
    // Set inside the reader so that the empty-list message below can say which format was read.
    bool extract = false;
    const std::vector<Star> stars = parseListFile(path, [&](const QString &text) {
        extract = isExtract(path, text);
        return extract ? parseExtract(text, path) : parseStarList(text);
    });
    // Such a list would answer its fields with nothing.
    if (stars.empty())
        throw StarListError(QStringLiteral("%1: no usable star: %2")
                                .arg(path, extract ? QStringLiteral("no row with a position and a magnitude")
                                                   : QStringLiteral("no star line"))
                                .toStdString());
    return stars;
}

} // namespace catalogue
