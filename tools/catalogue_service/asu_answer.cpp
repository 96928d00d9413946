// Reading VizieR's tab-separated answers.

#include "asu_answer.h"
#include "star_extract.h"

#include <QRegularExpression>

namespace catalogue {

namespace {
constexpr int kQuotedChars = 100; // of VizieR's own error line, in a log line

// VizieR's report of a failed query, among its '#' lines.
QString errorLineOf(const QString &text)
{
    // Lines may end in CRLF, CR or LF; the first '#' line beginning "#****" or holding "error" in
    // any case is returned, blanks collapsed, cut to 100 characters.
    static const QRegularExpression lines(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : text.split(lines)) {
        const QString t = line.trimmed();
        if (t.startsWith(u'#') && (t.startsWith(QStringLiteral("#****")) || t.contains(QStringLiteral("error"), Qt::CaseInsensitive)))
            return t.simplified().left(kQuotedChars);
    }
    return {};
}

// why may be null, in which case only the empty result reports the failure.
std::optional<AsuAnswer> fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}
} // namespace

std::optional<AsuAnswer> parseAsuAnswer(const QByteArray &body, const VizierCatalogue &catalogue, QString *why)
{
    const QString text = QString::fromUtf8(body);
    const ExtractRows table = extractRows(text);
    if (table.header.isEmpty()) {
        // Without its table an answer cannot be told from an error VizieR
        // words otherwise: it must not be kept as an empty field.
        const QString error = errorLineOf(text);
        if (!error.isEmpty())
            return fail(why, QStringLiteral("VizieR reports \"%1\"").arg(error));
        return fail(why, QStringLiteral("no table in VizieR's answer"));
    }
    // The names are matched exactly and with their case; an absent column gives -1.
    const int ra = int(table.header.indexOf(QStringLiteral("_RAJ2000")));
    const int dec = int(table.header.indexOf(QStringLiteral("_DEJ2000")));
    const int id = int(table.header.indexOf(catalogue.idColumn));
    const int mag = int(table.header.indexOf(catalogue.magColumn));
    // When a column is missing, VizieR's own error line is preferred as the reason over the list
    // of expected columns.
    if (ra < 0 || dec < 0 || id < 0 || mag < 0) {
        const QString error = errorLineOf(text);
        if (!error.isEmpty())
            return fail(why, QStringLiteral("VizieR reports \"%1\"").arg(error));
        return fail(why, QStringLiteral("not an answer with the columns _RAJ2000, _DEJ2000, %1 and %2 (line %3 begins \"%4\")")
                             .arg(catalogue.idColumn, catalogue.magColumn).arg(table.headerLine)
                             .arg(table.header.join(u' ').left(40)));
    }
    // The row must reach the rightmost of the four columns, e.g. indices 0, 1, 3 and 2 need 4
    // fields; a shorter row rejects the whole answer.
    const int needed = std::max({ra, dec, id, mag}) + 1;
    AsuAnswer answer;
    for (const auto &[line, fields] : table.rows) {
        // Every data row is counted, including those skipped just below.
        ++answer.rows;
        if (fields.size() < needed)
            return fail(why, QStringLiteral("line %1 has %2 columns where the header names %3")
                                 .arg(line).arg(fields.size()).arg(table.header.size()));
        if (fields[ra].isEmpty() || fields[dec].isEmpty() || fields[mag].isEmpty())
            continue; // nothing to place or to sort by
        const std::optional<double> raDeg = cNumber(fields[ra]), decDeg = cNumber(fields[dec]), m = cNumber(fields[mag]);
        const QString starId = catalogue.starId(fields[id]);
        // A position outside 0 ≤ ra < 360 or -90 ≤ dec ≤ 90 rejects the whole answer, not just the
        // row.
        if (!raDeg || *raDeg < 0 || *raDeg >= 360 || !decDeg || *decDeg < -90 || *decDeg > 90)
            return fail(why, QStringLiteral("line %1: no position in degrees").arg(line));
        // -9.9 to 99.9 are the magnitudes that still fit the 4 columns formatRecord gives them
        // with one decimal.
        if (!m || *m < -9.9 || *m > 99.9)
            return fail(why, QStringLiteral("line %1: magnitude \"%2\" out of reach").arg(line).arg(fields[mag]));
        // An empty result from starId means the field is not an identifier of this catalogue.
        if (starId.isEmpty())
            return fail(why, QStringLiteral("line %1: \"%2\" is no %3 identifier").arg(line).arg(fields[id].left(40), catalogue.name));
        answer.stars.push_back({starId, *raDeg, *decDeg, *m});
    }
    return answer;
}

} // namespace catalogue
