#pragma once
// The control words the RTF reader knows by name, and the code pages it
// decodes.

#include <QStringDecoder>
#include <QStringView>

namespace rtf {

// Destinations whose content is not text to show (font table, stylesheet,
// info, pictures, headers, field instructions...).
bool isSkippedDestination(QStringView word);

// The character a named control word stands for (\emdash, \bullet,
// \rquote, \tab...); 0 for any other word.
char16_t namedCharacter(QStringView word);

// A stateless decoder for a Windows code page number (\ansicpg, and the
// pages of \mac, \pc, \pca); Windows-1252 for a page this system cannot
// decode.
QStringDecoder decoderForCodePage(qint64 codePage);

} // namespace rtf
