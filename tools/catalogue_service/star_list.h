#pragma once
// The stars the service serves, and the star list file that gives them.
//
// Star list file: one star per line, "identifier ra_deg dec_deg magnitude"
// separated by blanks, numbers with a point as decimal separator; lines
// starting with '#' and blank lines are skipped. The identifier begins with
// "U" and has at most 14 characters; 0 <= ra_deg < 360, -90 <= dec_deg <= 90
// and -9.9 <= magnitude <= 99.9, so that every record of the answer keeps its
// columns (answer_page.h).

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace catalogue {

// The most characters of an identifier: the width of its column in a record.
inline constexpr int kIdWidth = 14;

struct Star {
    QString id;       // "U1200-00012345"
    double raDeg = 0;
    double decDeg = 0;
    double magnitude = 0;
};

// A star list that cannot be used: the message names the line.
class StarListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number with a point as decimal separator, finite; nothing otherwise.
std::optional<double> cNumber(const QString &text);

// Throws the StarListError "line N: why", for every reader of a list.
[[noreturn]] void badLine(int lineNumber, const QString &why);

// Reads a star list text as described above; throws StarListError.
std::vector<Star> parseStarList(const QString &text);

// Reads the regular file at `path` as UTF-8 and hands its text to `parse`;
// a file that cannot be read, or a StarListError from `parse`, throws a
// StarListError beginning with the path.
std::vector<Star> parseListFile(const QString &path, const std::function<std::vector<Star>(const QString &text)> &parse);

// A file in the star list format only, whatever its name or content (a kept
// answer is one): a file of comments alone is read as a list of no star.
// Throws StarListError beginning with the path. For the lists the user gives,
// which may also be extracts, see loadListOrExtract (star_extract.h).
std::vector<Star> loadStarListFile(const QString &path);

} // namespace catalogue
