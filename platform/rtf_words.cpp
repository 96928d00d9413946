// The control words the RTF reader knows by name, and the code pages it
// decodes.

#include "platform/rtf_words.h"

#include <QByteArray>
#include <QLatin1String>
#include <algorithm>
#include <iterator>

namespace rtf {

// Destinations whose groups the reader drops, such as tables, metadata, pictures, headers,
// footers, footnotes and field instructions. The names are matched exactly and case-sensitively,
// one after another.
bool isSkippedDestination(QStringView word)
{
    static const char *const names[] = {
        "fonttbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "filetbl", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "pn", "shpinst", "nonshppict", "private",
        "docvar", "userprops", "bkmkstart", "bkmkend", "xe", "tc", "txe", "rxe", "atnid", "atnauthor",
        "annotation", "template", "pgdsctbl", "listpicture", "mmathPr", "ftnsep", "ftnsepc",
        "aftnsep", "aftnsepc", "ftncn", "aftncn", "falt", "panose", "fname", "leveltext",
        "levelnumbers"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char *name) { return word == QLatin1String(name); });
}

// 0 means the word names no character; \line becomes a line separator within the paragraph, and
// \cell a tab, so table cells read as columns separated by tabs.
char16_t namedCharacter(QStringView word)
{
    static const struct {
        const char *name;
        char16_t character;
    } table[] = {
        {"tab", u'\t'},        {"line", 0x2028},      {"emdash", 0x2014},    {"endash", 0x2013},
        {"bullet", 0x2022},    {"lquote", 0x2018},    {"rquote", 0x2019},    {"ldblquote", 0x201C},
        {"rdblquote", 0x201D}, {"emspace", 0x2003},   {"enspace", 0x2002},   {"qmspace", 0x2005},
        {"cell", u'\t'},
    };
    for (const auto &entry : table)
        if (word == QLatin1String(entry.name))
            return entry.character;
    return 0;
}

// Maps an RTF code page number to a codec name; DOS numbers become IBM names, and any other number
// tries "windows-N".
QStringDecoder decoderForCodePage(qint64 codePage)
{
    QByteArray name;
    switch (codePage) {
    case 65001: name = "UTF-8"; break;
    case 10000: name = "macintosh"; break;
    case 437: case 850: case 852: case 860: case 862: case 863: case 864: case 865: case 866:
        name = "IBM" + QByteArray::number(codePage);
        break;
    case 932: name = "Shift_JIS"; break;
    default: name = "windows-" + QByteArray::number(codePage); break;
    }
    // A stateless decoder decodes each call alone, which is why the reader holds back all bytes of
    // one multi-byte character.
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (decoder.isValid())
        return decoder;
    // An unknown name falls back to windows-1252, and failing that to Latin-1, so a decoder is
    // always returned.
    QStringDecoder fallback("windows-1252", QStringDecoder::Flag::Stateless);
    if (fallback.isValid())
        return fallback;
    return QStringDecoder(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
}

} // namespace rtf
