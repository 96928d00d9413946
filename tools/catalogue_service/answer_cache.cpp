// Kept answers: their files, what each covers, and their stars in memory.

#include "answer_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace catalogue {

namespace {
// Every file keep() writes begins with this line; readHeader compares it after trimming, so a
// trailing line feed or blanks do not matter.
const QByteArray kFirstLine = "# Sidelune kept answer 1";
// A header line longer than this, or more header lines, is no kept answer's.
constexpr qint64 kMaxHeaderLine = 256;
constexpr int kMaxHeaderLines = 16;
// The centre and radius are written as read back, to the last bit; a query
// equal to the kept one is inside it, whatever the rounding of the distance.
constexpr double kInsideArcmin = 1e-6;

QString number(double value)
{
    // The shortest fixed-point form that reads back to the same double, e.g. 20 gives "20" and 0.1
    // gives "0.1"; keep() writes the header this way, so a re-read cone equals the kept one.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// stars stays -1 until a "# stars" line is read; that ends readHeader's loop, and starsCovering
// checks the count against the stars actually loaded.
struct Header {
    KeptCone cone;
    long long stars = -1;
};

// What the first lines of a file say it covers; nothing, with the reason,
// when it is not a kept answer or its description is damaged.
std::optional<Header> readHeader(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    // readLine reads at most 256 bytes, so a longer first line is cut short and no longer matches.
    if (file.readLine(kMaxHeaderLine).trimmed() != kFirstLine) {
        *why = QStringLiteral("not a kept answer");
        return std::nullopt;
    }
    Header header;
    QStringList seen;
    // The loop stops at the "# stars" line, at the first line not beginning "# ", or after 16
    // lines; a key given twice is accepted and its later value wins.
    for (int n = 0; n < kMaxHeaderLines && header.stars < 0; ++n) {
        const QByteArray line = file.readLine(kMaxHeaderLine);
        if (!line.startsWith("# "))
            break;
        // simplified() collapses runs of blanks before the split, so "centre  1   2" gives exactly
        // three words.
        const QStringList words = QString::fromLatin1(line.mid(2)).simplified().split(u' ');
        const QString key = words.value(0);
        // num parses word k with cNumber, whose empty result marks a non-number; words.value gives
        // an empty string past the end.
        auto num = [&](int k) { return cNumber(words.value(k)); };
        bool ok = true;
        if (key == u"catalogue" && words.size() == 2) {
            header.cone.catalogue = words[1];
        } else if (key == u"centre" && words.size() == 3 && num(1) && num(2)) {
            header.cone.raDeg = *num(1);
            header.cone.decDeg = *num(2);
        } else if (key == u"radius" && words.size() == 2 && num(1)) {
            header.cone.radiusArcmin = *num(1);
        } else if (key == u"magnitudes" && words.size() == 3 && num(1) && num(2)) {
            header.cone.magBright = *num(1);
            header.cone.magFaint = *num(2);
        } else if (key == u"complete" && words.size() == 2 && (words[1] == u"yes" || words[1] == u"no")) {
            header.cone.complete = words[1] == u"yes";
        } else if (key == u"stars" && words.size() == 2) {
            // toLongLong clears ok on anything but an integer, and a negative count is refused on
            // the next line.
            header.stars = words[1].toLongLong(&ok);
            ok = ok && header.stars >= 0;
        } else {
            ok = false;
        }
        if (!ok) {
            *why = QStringLiteral("damaged description \"%1\"").arg(QString::fromLatin1(line.trimmed().left(60)));
            return std::nullopt;
        }
        seen << key;
    }
    // All six keys must have appeared; e.g. a file whose "# stars" line comes before "# complete"
    // ends the loop early and is reported as having no complete.
    for (const char *key : {"catalogue", "centre", "radius", "magnitudes", "complete", "stars"})
        if (!seen.contains(QLatin1String(key))) {
            *why = QStringLiteral("damaged description (no %1)").arg(QLatin1String(key));
            return std::nullopt;
        }
    return header;
}

QString fileNameOf(const KeptCone &cone)
{
    // Example: usnoa, centre 23.708333 22.019722, radius 20, magnitudes 0 13 gives
    // "usnoa-23.708333+22.019722-r20-m0-13.txt"; equal cones give one name, so keep() replaces the
    // older file.
    return QStringLiteral("%1-%2%3%4-r%5-m%6-%7.txt")
        .arg(cone.catalogue, QString::number(cone.raDeg, 'f', 6), cone.decDeg < 0 ? QStringLiteral("-") : QStringLiteral("+"),
             QString::number(std::fabs(cone.decDeg), 'f', 6), number(cone.radiusArcmin), number(cone.magBright),
             number(cone.magFaint));
}

// The rename is on the disk only once the folder is.
void syncFolder(const QString &folder)
{
    // O_DIRECTORY makes open fail unless the path is a directory; if it cannot be opened, nothing
    // is synced and keep() still reports success.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

// Example: a complete kept cone of 20' and a query of 5' whose centre lies 10' away gives 10 + 5 =
// 15 ≤ 20, covered; at 16' away it gives 21, not covered. The query's magnitude range must lie
// within the kept one.
bool KeptCone::covers(const QString &key, const ConeQuery &query) const
{
    return complete && key == catalogue && query.magBright >= magBright && query.magFaint <= magFaint &&
           angularDistanceDeg(raDeg, decDeg, query.raDeg, query.decDeg) * 60 + query.radiusArcmin <=
               radiusArcmin + kInsideArcmin;
}

AnswerCache::AnswerCache(QString folder) : folder_(std::move(folder)) {}

void AnswerCache::open(QStringList *said)
{
    const QDir dir(folder_);
    std::vector<std::shared_ptr<Entry>> entries;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QString why;
        // readHeader is called only for regular files; otherwise why stays empty and the file is
        // reported as "not a file".
        const std::optional<Header> header = info.isFile() ? readHeader(info.filePath(), &why) : std::nullopt;
        if (!header) {
            *said << QStringLiteral("%1: %2, left out").arg(info.filePath(), why.isEmpty() ? QStringLiteral("not a file") : why);
            continue;
        }
        auto entry = std::make_shared<Entry>();
        entry->cone = header->cone;
        entry->path = info.filePath();
        entries.push_back(std::move(entry));
    }
    *said << QStringLiteral("%1 kept answers in %2").arg(entries.size()).arg(folder_);
    // The list is built without the lock and swapped in whole, dropping every entry and every star
    // list held before.
    const std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
}

size_t AnswerCache::size() const
{
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

std::shared_ptr<const std::vector<Star>> AnswerCache::starsCovering(const QString &catalogue, const ConeQuery &query,
                                                                    QString *file, QString *problem)
{
    std::shared_ptr<Entry> entry;
    std::shared_ptr<const std::vector<Star>> stars;
    {
        const std::lock_guard lock(mutex_);
        // The smallest answer that covers the query has the fewest stars to read.
        for (const std::shared_ptr<Entry> &e : entries_)
            if (e->cone.covers(catalogue, query) && (!entry || e->cone.radiusArcmin < entry->cone.radiusArcmin))
                entry = e;
        // No covering answer: nothing is returned, and file and problem are left untouched.
        if (!entry)
            return nullptr;
        // The use counter orders entries for remember(), which keeps the stars of those with the
        // highest lastUse.
        entry->lastUse = ++uses_;
        // Copying the shared_ptr under the lock keeps the vector alive even if remember() drops it
        // from the entry meanwhile.
        stars = entry->stars;
    }
    *file = QFileInfo(entry->path).fileName();
    if (stars)
        return stars;

    // Read outside the lock: other queries go on meanwhile.
    QString why;
    try {
        // The header is read again because the file may have changed since open(); e.g. a header
        // announcing 2 stars over three star lines gives "3 stars where it announces 2".
        std::optional<Header> header = readHeader(entry->path, &why);
        if (header) {
            auto read = std::make_shared<const std::vector<Star>>(loadStarListFile(entry->path));
            if (qsizetype(read->size()) == header->stars) {
                remember(entry, read);
                return read;
            }
            why = QStringLiteral("%1 stars where it announces %2").arg(read->size()).arg(header->stars);
        }
    } catch (const StarListError &e) {
        why = QString::fromUtf8(e.what());
    }
    *problem = QStringLiteral("%1: %2, left out").arg(entry->path, why);
    const std::lock_guard lock(mutex_);
    // Only the entry leaves the list; its file stays in the folder, and nothing is erased if
    // another call already removed it.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
    return nullptr;
}

bool AnswerCache::keep(const KeptCone &cone, const std::vector<Star> &stars, QString *why)
{
    // The header lines are written in readHeader's order with "# stars" last, since that line ends
    // readHeader's loop.
    QByteArray text = kFirstLine + '\n';
    text += "# catalogue " + cone.catalogue.toUtf8() + '\n';
    text += "# centre " + number(cone.raDeg).toLatin1() + ' ' + number(cone.decDeg).toLatin1() + '\n';
    text += "# radius " + number(cone.radiusArcmin).toLatin1() + '\n';
    text += "# magnitudes " + number(cone.magBright).toLatin1() + ' ' + number(cone.magFaint).toLatin1() + '\n';
    text += QByteArray("# complete ") + (cone.complete ? "yes" : "no") + '\n';
    text += "# stars " + QByteArray::number(qulonglong(stars.size())) + '\n';
    // Each star becomes "id ra dec mag" separated by single blanks, as in the example of
    // answer_cache.h.
    for (const Star &s : stars)
        text += s.id.toUtf8() + ' ' + number(s.raDeg).toLatin1() + ' ' + number(s.decDeg).toLatin1() + ' ' +
                number(s.magnitude).toLatin1() + '\n';

    const QString path = QDir(folder_).filePath(fileNameOf(cone));
    QSaveFile file(path);
    // QSaveFile writes a temporary file and commit() replaces the target only if every write
    // succeeded, so a failure leaves any earlier answer in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // The folder is synced only after commit(), once the rename has happened.
    syncFolder(folder_);

    auto entry = std::make_shared<Entry>();
    entry->cone = cone;
    entry->path = path;
    {
        const std::lock_guard lock(mutex_);
        // A new answer for the same cone replaces the old one, as its file did.
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const std::shared_ptr<Entry> &e) { return e->path == path; }),
                       entries_.end());
        // The new entry gets the latest use count, so remember() keeps its stars in memory.
        entries_.push_back(entry);
        entry->lastUse = ++uses_;
    }
    // remember() takes mutex_ itself, so it must run after the block above has released the
    // non-recursive mutex.
    remember(entry, std::make_shared<const std::vector<Star>>(stars));
    return true;
}

void AnswerCache::remember(const std::shared_ptr<Entry> &entry, std::shared_ptr<const std::vector<Star>> stars)
{
    const std::lock_guard lock(mutex_);
    entry->stars = std::move(stars);
    // Only entries still in entries_ are counted; e.g. with 33 holding stars, the one with the
    // lowest lastUse drops its vector.
    std::vector<Entry *> held;
    for (const std::shared_ptr<Entry> &e : entries_)
        if (e->stars)
            held.push_back(e.get());
    if (held.size() <= kAnswersInMemory)
        return;
    std::sort(held.begin(), held.end(), [](const Entry *a, const Entry *b) { return a->lastUse > b->lastUse; });
    for (size_t k = kAnswersInMemory; k < held.size(); ++k)
        held[k]->stars.reset();
}

} // namespace catalogue
