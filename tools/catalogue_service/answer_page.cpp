// The answer page and its records.

#include "answer_page.h"
#include "cone_query.h"

#include <cmath>
#include <optional>

namespace catalogue {

namespace {
QByteArray escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

Answer badQuery(const QString &why)
{
    // Status 400 with an empty source, which marks a refused query.
    return {400, "<html>\n<head><title>Bad query</title></head>\n<body>\n<p>Bad query: " + escapeHtml(why) +
                     "</p>\n</body>\n</html>\n",
            QString()};
}
} // namespace

QByteArray formatRecord(int number, const Star &star)
{
    // The sign is always written: -0.5 gives "-0.50000", 11.825 gives "+11.82500".
    const QString dec = (star.decDeg < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                        QString::number(std::fabs(star.decDeg), 'f', 5);
    QString ra = QString::number(star.raDeg, 'f', 5);
    // Example: -100.25 at 5 decimals is "-100.25000", 10 characters; at 4 decimals it is
    // "-100.2500", which fits the 9 columns.
    if (ra.size() > 9)
        ra = QString::number(star.raDeg, 'f', 4);
    QString record = QString::number(number).rightJustified(4) + u' ' + star.id.leftJustified(kIdWidth, u' ', true) +
                     u' ' + ra.rightJustified(9) + u' ' + dec.rightJustified(9) +
                     u' ' + QString::number(star.magnitude, 'f', 1).rightJustified(4);
    // Identifiers longer than kIdWidth were cut above; the record is padded, or cut, to exactly 65
    // characters before its line feed.
    record = record.leftJustified(65, u' ', true);
    return record.toLatin1() + '\n';
}

QByteArray answerPage(const std::vector<Star> &stars)
{
    // The header line ends in "</b>" with no line feed, so the first record follows it directly;
    // with no stars, a single line feed ends the header line.
    QByteArray page = "<html>\n<head><title>USNO-A catalogue</title></head>\n<body>\n<pre>\n"
                      "<b>   #  Identifier     RA (deg)  Dec (deg) Mag</b>";
    int number = 0;
    for (const Star &s : stars)
        page += formatRecord(++number, s);
    if (stars.empty())
        page += '\n';
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

Answer answerTarget(const Sky &sky, const QByteArray &target)
{
    const qsizetype question = target.indexOf('?');
    QString why;
    const std::optional<ConeQuery> query =
        parseConeQuery(question < 0 ? QByteArray() : target.mid(question + 1), &why);
    if (!query)
        return badQuery(why);
    QString source;
    const std::vector<Star> stars = sky.select(*query, &source);
    return {200, answerPage(stars), source};
}

Answer answerTarget(const std::vector<Star> &stars, const QByteArray &target)
{
    return answerTarget(Sky::ofList(stars), target);
}

} // namespace catalogue
