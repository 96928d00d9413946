#pragma once
// The memory a decoded picture takes, counted so that a forged header of
// billions of pixels a side cannot overflow the count.

#include <QSize>
#include <QtGlobal>

// Whether a picture of size, at bytesPerPixel, takes no more than limitBytes.
// A count beyond 64 bits is beyond any limit.
inline bool imageBytesWithin(QSize size, int bytesPerPixel, qint64 limitBytes)
{
    qint64 bytes = 0;
    return !__builtin_mul_overflow(qint64(size.width()), qint64(size.height()), &bytes)
        && !__builtin_mul_overflow(bytes, qint64(bytesPerPixel), &bytes) && bytes <= limitBytes;
}
