// Reading the index files, merging their stars and finding them again.

#include "sky_index.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>

#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace catalogue {

namespace {
// 0.5 degree bands of declination give 360 bands from the south pole.
constexpr double kBandDeg = 0.5;
constexpr int kBands = int(180 / kBandDeg);
constexpr double kMergeDeg = 1.0 / 3600;
constexpr double kCellArcsec = 0.02;
// Data is read in chunks of 65536 rows of 12 bytes, a buffer of 786432 bytes.
constexpr long kRowsPerRead = 1 << 16;
constexpr double kRad = M_PI / 180;

// -90 gives band 0. +90 would give 360 and is clamped to 359, so the pole falls in the last band.
int bandOf(double decDeg)
{
    return std::clamp(int((decDeg + 90) / kBandDeg), 0, kBands - 1);
}

// Bytes are assembled explicitly, so the result does not depend on the host's byte order.
uint32_t littleEndian32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double littleEndianDouble(const unsigned char *p)
{
    // The low four bytes come first. memcpy reinterprets the 64 bits as a double without aliasing
    // problems.
    const uint64_t bits = uint64_t(littleEndian32(p)) | uint64_t(littleEndian32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// What went wrong in one file, for the message that names it.
struct FileError {
    QString why;
};

QString fitsText(int status)
{
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return QString::fromLatin1(text);
}

// Each cfitsio call's returned status is checked at once. Since any non-zero status throws,
// `status` is still 0 when the next call starts.
void check(int status, const char *doing)
{
    if (status != 0)
        throw FileError{QStringLiteral("%1 (%2)").arg(QLatin1String(doing), fitsText(status))};
}

// Closes the file on every path, including the FileError throws after opening.
struct FitsCloser {
    void operator()(fitsfile *file) const
    {
        int status = 0;
        fits_close_file(file, &status);
    }
};
using FitsFile = std::unique_ptr<fitsfile, FitsCloser>;

// The binary table whose only column is `column`, as an HDU number and its
// row count and width; the tables are told by their column, not by a name.
struct Table {
    int hdu = 0;
    long long rows = 0;
    long width = 0;
};

// Starts at HDU 2 because HDU 1 is the primary header, not a table. Only the first column's name
// is compared, and the first binary table that matches is returned.
std::optional<Table> findTable(fitsfile *file, const char *column)
{
    int status = 0, count = 0;
    check(fits_get_num_hdus(file, &count, &status), "cannot count its parts");
    for (int hdu = 2; hdu <= count; ++hdu) {
        int type = 0;
        check(fits_movabs_hdu(file, hdu, &type, &status), "cannot read its table headers");
        if (type != BINARY_TBL)
            continue;
        char name[FLEN_VALUE] = {};
        if (fits_read_key(file, TSTRING, "TTYPE1", name, nullptr, &status) != 0) {
            // The status is reset because cfitsio calls do nothing while the status they are given
            // is non-zero.
            status = 0;
            continue;
        }
        if (std::strcmp(name, column) != 0)
            continue;
        Table table;
        table.hdu = hdu;
        check(fits_get_num_rowsll(file, &table.rows, &status), "cannot read a table's size");
        // NAXIS1 is the row width in bytes, which needTable compares with the expected size.
        check(fits_read_key(file, TLONG, "NAXIS1", &table.width, nullptr, &status), "cannot read a table's size");
        return table;
    }
    return std::nullopt;
}

Table needTable(fitsfile *file, const char *column, long width)
{
    const std::optional<Table> table = findTable(file, column);
    if (!table)
        throw FileError{QStringLiteral("no table %1").arg(QLatin1String(column))};
    if (table->width != width)
        throw FileError{QStringLiteral("table %1 has rows of %2 bytes, not %3")
                            .arg(QLatin1String(column)).arg(table->width).arg(width)};
    return *table;
}

template <typename Entry>
std::vector<Entry> readFile(const QString &path, uint32_t fileNumber)
{
    {
        // cfitsio would wait on a named pipe, and call an unreadable file
        // "not a FITS file".
        QFile file;
        QString why;
        if (!openRegularFile(file, path, &why))
            throw FileError{why};
    }
    fitsfile *opened = nullptr;
    int status = 0;
    // The disk variant: a file name is never read as cfitsio's own syntax.
    check(fits_open_diskfile(&opened, QFile::encodeName(path).constData(), READONLY, &status), "not a FITS file");
    const FitsFile file(opened);

    const Table range = needTable(file.get(), "kdtree_range_stars", 8);
    if (range.rows != 7)
        throw FileError{QStringLiteral("table kdtree_range_stars has %1 rows, not 7").arg(range.rows)};
    // 7 rows of 8 bytes: the first three doubles are the minimum per axis, and the one at offset
    // 48 is the scale.
    unsigned char rangeBytes[56];
    check(fits_movabs_hdu(file.get(), range.hdu, nullptr, &status), "cannot read kdtree_range_stars");
    check(fits_read_tblbytes(file.get(), 1, 1, sizeof(rangeBytes), rangeBytes, &status), "cannot read kdtree_range_stars");
    double minimum[3], scale = littleEndianDouble(rangeBytes + 48);
    for (int k = 0; k < 3; ++k)
        minimum[k] = littleEndianDouble(rangeBytes + 8 * k);
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(minimum[0]) || !std::isfinite(minimum[1]) ||
        !std::isfinite(minimum[2]))
        throw FileError{QStringLiteral("table kdtree_range_stars holds no usable range")};

    // Each row holds three 32-bit integers, one per axis, which are scaled back into a direction.
    const Table data = needTable(file.get(), "kdtree_data_stars", 12);
    const Table magnitudes = needTable(file.get(), "MAG_VT", 4);
    if (magnitudes.rows != data.rows)
        throw FileError{QStringLiteral("%1 magnitudes for %2 stars").arg(magnitudes.rows).arg(data.rows)};

    std::vector<float> mags(size_t(data.rows));
    check(fits_movabs_hdu(file.get(), magnitudes.hdu, nullptr, &status), "cannot read MAG_VT");
    int anyNull = 0;
    // cfitsio writes `nan` in place of null values, so a null magnitude is later skipped as not
    // finite.
    float nan = NAN;
    if (data.rows > 0)
        check(fits_read_col(file.get(), TFLOAT, 1, 1, 1, data.rows, &nan, mags.data(), &anyNull, &status),
              "cannot read MAG_VT");

    std::vector<Entry> stars;
    stars.reserve(size_t(data.rows));
    std::vector<unsigned char> bytes(size_t(kRowsPerRead) * 12);
    check(fits_movabs_hdu(file.get(), data.hdu, nullptr, &status), "cannot read kdtree_data_stars");
    // Chunked reads keep the buffer at one chunk however many rows the file has.
    for (long long first = 0; first < data.rows; first += kRowsPerRead) {
        const long long rows = std::min<long long>(kRowsPerRead, data.rows - first);
        check(fits_read_tblbytes(file.get(), first + 1, 1, rows * 12, bytes.data(), &status),
              "cannot read kdtree_data_stars");
        for (long long r = 0; r < rows; ++r) {
            double v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = minimum[k] + littleEndian32(&bytes[size_t(r * 12 + 4 * k)]) / scale;
            const double norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // A single row off the unit sphere rejects the whole file.
            if (std::fabs(norm - 1) > 1e-3)
                throw FileError{QStringLiteral("star %1 is not a direction on the sky").arg(first + r + 1)};
            const float mag = mags[size_t(first + r)];
            // A star with an unusable magnitude is skipped, not treated as an error.
            if (!std::isfinite(mag) || mag < -9.9f || mag > 99.9f)
                continue;
            double ra = std::atan2(v[1], v[0]) / kRad;
            if (ra < 0)
                ra += 360;
            // A tiny negative angle plus 360 can round to exactly 360; it is stored as 0.
            if (ra >= 360)
                ra = 0;
            stars.push_back({ra, std::asin(std::clamp(v[2] / norm, -1.0, 1.0)) / kRad, mag, fileNumber});
        }
    }
    return stars;
}

// Drops each star that another, earlier file holds within 1".
template <typename Entry>
void mergeFiles(std::vector<Entry> &stars)
{
    std::sort(stars.begin(), stars.end(), [](const Entry &a, const Entry &b) { return a.decDeg < b.decDeg; });
    std::vector<bool> dropped(stars.size());
    for (size_t i = 0; i < stars.size(); ++i) {
        // The inner scan stops once `i` is dropped, since a dropped star needs no further
        // comparisons.
        for (size_t j = i + 1; j < stars.size() && stars[j].decDeg - stars[i].decDeg <= kMergeDeg && !dropped[i]; ++j) {
            if (dropped[j] || stars[j].file == stars[i].file ||
                angularDistanceDeg(stars[i].raDeg, stars[i].decDeg, stars[j].raDeg, stars[j].decDeg) > kMergeDeg)
                continue;
            dropped[stars[j].file > stars[i].file ? j : i] = true;
        }
    }
    // The kept stars are compacted in place, keeping their order.
    size_t kept = 0;
    for (size_t i = 0; i < stars.size(); ++i)
        if (!dropped[i])
            stars[kept++] = stars[i];
    stars.resize(kept);
}

// Left-padded with '0' to a fixed width, using digits 0-9 then A-Z.
QString base36(uint64_t value, int digits)
{
    QString text(digits, u'0');
    for (int k = digits - 1; k >= 0 && value > 0; --k, value /= 36)
        text[k] = QLatin1Char("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36]);
    return text;
}
} // namespace

// RA is floored into 0.02" cells and wraps so that 360 becomes 0; Dec is rounded. The largest
// value, about 32.4e6 Dec cells times 64.8e6 RA cells, is about 2.1e15. That is below 36^10 (about
// 3.66e15), so 10 digits hold it.
QString positionId(const QString &prefix, double raDeg, double decDeg)
{
    constexpr uint64_t raCells = uint64_t(360 * 3600 / kCellArcsec);
    const uint64_t ra = uint64_t(std::floor(std::clamp(raDeg, 0.0, 360.0) * 3600 / kCellArcsec)) % raCells;
    const uint64_t dec = uint64_t(std::llround((std::clamp(decDeg, -90.0, 90.0) + 90) * 3600 / kCellArcsec));
    return prefix + base36(dec * raCells + ra, 10);
}

QString skyStarId(double raDeg, double decDeg)
{
    return positionId(QStringLiteral("UT2-"), raDeg, decDeg);
}

QStringList SkyIndex::filesIn(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("index-tycho2-*.fits")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// File numbers count only files that loaded, in path order. A failed file gives up its number to
// the next one, and a lower number wins in mergeFiles. bad_alloc is caught per file so one large
// file does not end the loading.
SkyIndex SkyIndex::load(const QStringList &paths, QStringList *problems)
{
    std::vector<Entry> stars;
    uint32_t files = 0;
    for (const QString &path : paths) {
        try {
            std::vector<Entry> more = readFile<Entry>(path, files);
            // The first file's stars are moved rather than copied.
            if (stars.empty())
                stars = std::move(more);
            else
                stars.insert(stars.end(), more.begin(), more.end());
            ++files;
        } catch (const FileError &e) {
            if (problems)
                *problems << QStringLiteral("%1: %2, left out").arg(path, e.why);
        } catch (const std::bad_alloc &) {
            if (problems)
                *problems << QStringLiteral("%1: too large to hold, left out").arg(path);
        }
    }
    if (files > 1)
        mergeFiles(stars);
    SkyIndex index;
    index.build(std::move(stars));
    return index;
}

// Stars are sorted by band, then RA, then Dec. bandStart_ has kBands + 1 entries, and band b spans
// bandStart_[b]..bandStart_[b+1].
void SkyIndex::build(std::vector<Entry> stars)
{
    std::sort(stars.begin(), stars.end(), [](const Entry &a, const Entry &b) {
        const int bandA = bandOf(a.decDeg), bandB = bandOf(b.decDeg);
        return bandA != bandB ? bandA < bandB : a.raDeg != b.raDeg ? a.raDeg < b.raDeg : a.decDeg < b.decDeg;
    });
    stars_ = std::move(stars);
    bandStart_.assign(kBands + 1, stars_.size());
    // This backward pass leaves each occupied band holding its first index. Empty bands keep the
    // size.
    for (size_t i = stars_.size(); i-- > 0;)
        bandStart_[size_t(bandOf(stars_[i].decDeg))] = i;
    // An empty band takes the next band's start and so gets an empty range. With bands 3 and 5
    // occupied, band 4's start equals band 5's.
    for (int band = kBands; band-- > 0;)
        bandStart_[size_t(band)] = std::min(bandStart_[size_t(band)], bandStart_[size_t(band) + 1]);
}

std::vector<Star> SkyIndex::select(const ConeQuery &query) const
{
    const double radiusDeg = query.radiusArcmin / 60;
    // Every star of the cap lies within this many degrees of right ascension
    // of its centre, unless the cap holds a pole.
    double raHalfWidth = 180;
    // A cap of radius r at Dec d spans asin(sin r / cos d) in RA. At d = 0 and r = 1 that is about
    // 1 degree; at d = 60 it is about 2 degrees. A cap holding a pole needs all RA.
    if (std::fabs(query.decDeg) + radiusDeg < 90)
        raHalfWidth = std::asin(std::min(1.0, std::sin(radiusDeg * kRad) / std::cos(query.decDeg * kRad))) / kRad + 1e-9;
    std::vector<std::pair<double, double>> raRanges;
    if (raHalfWidth >= 180) {
        raRanges = {{0, 360}};
    } else {
        const double low = query.raDeg - raHalfWidth, high = query.raDeg + raHalfWidth;
        // Ranges are split across 0h. At RA 1 with a half-width of 2, the ranges are 359..360 and
        // 0..3.
        if (low < 0)
            raRanges = {{low + 360, 360}, {0, high}};
        else if (high >= 360)
            raRanges = {{low, 360}, {0, high - 360}};
        else
            raRanges = {{low, high}};
    }

    // Positions and magnitudes only while scanning: identifiers are made for
    // the stars kept, however wide the cone.
    ConeSelection selection(query);
    // bandOf clamps, so a cap past a pole stops at the first or last band.
    const int firstBand = bandOf(query.decDeg - radiusDeg), lastBand = bandOf(query.decDeg + radiusDeg);
    for (int band = firstBand; band <= lastBand; ++band) {
        const auto begin = stars_.begin() + std::ptrdiff_t(bandStart_[size_t(band)]);
        const auto end = stars_.begin() + std::ptrdiff_t(bandStart_[size_t(band) + 1]);
        for (const auto &[low, high] : raRanges) {
            // Within a band stars are sorted by RA, so lower_bound finds the start of each range.
            auto it = std::lower_bound(begin, end, low, [](const Entry &e, double ra) { return e.raDeg < ra; });
            for (; it != end && it->raDeg <= high; ++it)
                selection.offer(it->raDeg, it->decDeg, it->magnitude, size_t(it - stars_.begin()));
        }
    }
    std::vector<Star> answer;
    for (const size_t i : selection.places()) {
        const Entry &e = stars_[i];
        answer.push_back({skyStarId(e.raDeg, e.decDeg), e.raDeg, e.decDeg, double(e.magnitude)});
    }
    return answer;
}

} // namespace catalogue
