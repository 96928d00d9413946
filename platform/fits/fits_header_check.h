#pragma once
// Checks of an extension's header on its raw cards, before cfitsio reads it.
// cfitsio sets up a table as it moves to it, trusting the header: a damaged
// table header can make it allocate gigabytes, size that set-up from memory
// it never wrote, overflow a buffer or divide by zero. Only headers that
// pass are handed to it; image extensions pass as they are.

#include <QByteArray>

namespace fits {

// Whether the extension header that begins at byte `start` of `bytes` may be
// handed to cfitsio. A table's header must begin with XTENSION, BITPIX,
// NAXIS, NAXIS1, NAXIS2, PCOUNT, GCOUNT and TFIELDS (at most 999 columns),
// each a whole number; every value in it must be a closed quoted string or a
// short word; a compressed image's ZNAXISn and ZTILEn must be at least 1;
// and its END must lie within the bytes. Anything that is no extension
// header passes: cfitsio refuses it itself.
bool extensionHeaderSound(const QByteArray &bytes, long long start);

} // namespace fits
