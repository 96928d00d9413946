// Reading star list files.

#include "star_list.h"
#include "regular_file.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace catalogue {

void badLine(int lineNumber, const QString &why)
{
    // Every reader's error reads "line N: why"; parseListFile later puts the path in front.
    throw StarListError(QStringLiteral("line %1: %2").arg(lineNumber).arg(why).toStdString());
}

std::optional<double> cNumber(const QString &text)
{
    bool ok = false;
    // The C locale takes a point as decimal separator whatever the user's locale; infinite and NaN
    // results are refused.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<Star> parseStarList(const QString &text)
{
    std::vector<Star> stars;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    for (int i = 0; i < lines.size(); ++i) {
        // Counts every physical line, blank and comment lines too, so messages match the file as
        // an editor shows it.
        const int lineNumber = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The trimmed line is split on runs of blanks and tabs, so a fifth word, such as a
        // trailing remark, is an error.
        const QStringList fields = line.split(blanks);
        if (fields.size() != 4)
            badLine(lineNumber, QStringLiteral("expected \"identifier ra_deg dec_deg magnitude\""));
        Star star;
        star.id = fields[0];
        if (!star.id.startsWith(u'U') || star.id.size() > kIdWidth)
            badLine(lineNumber, QStringLiteral("the identifier must begin with U and have at most 14 characters"));
        const std::optional<double> ra = cNumber(fields[1]), dec = cNumber(fields[2]), mag = cNumber(fields[3]);
        if (!ra || *ra < 0 || *ra >= 360)
            badLine(lineNumber, QStringLiteral("right ascension must be a number of degrees, 0 <= ra < 360"));
        if (!dec || *dec < -90 || *dec > 90)
            badLine(lineNumber, QStringLiteral("declination must be a number of degrees, -90 <= dec <= 90"));
        if (!mag || *mag < -9.9 || *mag > 99.9)
            badLine(lineNumber, QStringLiteral("magnitude must be a number, -9.9 <= mag <= 99.9"));
        star.raDeg = *ra;
        star.decDeg = *dec;
        star.magnitude = *mag;
        stars.push_back(star);
    }
    return stars;
}

std::vector<Star> parseListFile(const QString &path, const std::function<std::vector<Star>(const QString &text)> &parse)
{
    QFile file;
    QString why;
    if (!openRegularFile(file, path, &why))
        throw StarListError(QStringLiteral("%1: %2").arg(path, why).toStdString());
    try {
        // The whole file is read and decoded as UTF-8. Only a StarListError gets the path in
        // front; any other exception passes through unchanged.
        return parse(QString::fromUtf8(file.readAll()));
    } catch (const StarListError &e) {
        throw StarListError(path.toStdString() + ": " + e.what());
    }
}

std::vector<Star> loadStarListFile(const QString &path)
{
    // No extract detection and no emptiness check here, so a file of comments alone gives a list
    // of no star.
    return parseListFile(path, parseStarList);
}

} // namespace catalogue
