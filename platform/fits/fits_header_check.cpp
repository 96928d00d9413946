#include "platform/fits/fits_header_check.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cstring>

namespace fits {

namespace {

constexpr qsizetype kCard = 80;

// A table's header as FITS requires it: XTENSION, then these cards in this
// order.
constexpr std::array<const char *, 7> kTableCards{"BITPIX", "NAXIS", "NAXIS1", "NAXIS2", "PCOUNT", "GCOUNT", "TFIELDS"};
constexpr long long kMaxColumns = 999;

// Longer unquoted values than this are no number, no logical and no word a
// table header needs; cfitsio copies some of them into 70-byte fields.
constexpr qsizetype kMaxUnquoted = 40;

// The keyword up to a blank or "=", in capitals, as cfitsio reads it.
QByteArray keywordOf(const QByteArray &card) { return card.left(8).split(' ').front().split('=').front().toUpper(); }

// The value after "=", without its comment (a quoted value keeps its quotes).
QByteArray valueOf(const QByteArray &card)
{
    const qsizetype equals = card.indexOf('=');
    if (equals < 0)
        return {};
    const QByteArray rest = card.mid(equals + 1).trimmed();
    if (rest.startsWith('\''))
        return rest;
    const qsizetype slash = rest.indexOf('/');
    return (slash < 0 ? rest : rest.left(slash)).trimmed();
}

bool wholeNumber(const QByteArray &card, long long &value)
{
    bool ok = false;
    value = valueOf(card).toLongLong(&ok);
    return ok;
}

// A quoted value ends with its closing quote ('' is a quote inside it).
bool quoteClosed(const QByteArray &value)
{
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] != '\'')
            continue;
        if (i + 1 < value.size() && value[i + 1] == '\'')
            ++i;
        else
            return true;
    }
    return false;
}

bool numberedKeyword(const QByteArray &keyword, const char *stem)
{
    const qsizetype length = qsizetype(std::strlen(stem));
    return keyword.size() > length && keyword.startsWith(stem)
        && std::all_of(keyword.begin() + length, keyword.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool extensionHeaderSound(const QByteArray &bytes, long long start)
{
    if (start < 0)
        return false;
    const auto card = [&](qsizetype n) {
        const long long at = start + n * kCard;
        return at + kCard <= bytes.size() ? QByteArray::fromRawData(bytes.constData() + at, kCard) : QByteArray();
    };
    const QByteArray first = card(0);
    // BINTABLE, TABLE, A3DTABLE, whatever follows inside the quotes.
    if (keywordOf(first) != "XTENSION" || !valueOf(first).toUpper().contains("TABLE"))
        return true;
    for (qsizetype n = 1; n <= qsizetype(kTableCards.size()); ++n) {
        long long value = 0;
        if (keywordOf(card(n)) != kTableCards[size_t(n - 1)] || !wholeNumber(card(n), value))
            return false;
        if (n == qsizetype(kTableCards.size()) && (value < 0 || value > kMaxColumns))
            return false;
    }
    for (qsizetype n = qsizetype(kTableCards.size()) + 1;; ++n) {
        const QByteArray c = card(n);
        if (c.isEmpty())
            return false; // no END within the bytes
        const QByteArray keyword = keywordOf(c);
        if (keyword == "END")
            return true;
        const qsizetype equals = c.indexOf('=');
        if (equals < 0 || equals > 9)
            continue; // commentary: no value cfitsio reads
        const QByteArray value = valueOf(c);
        if (value.startsWith('\'') ? !quoteClosed(value) : value.size() > kMaxUnquoted)
            return false;
        long long size = 0;
        if ((numberedKeyword(keyword, "ZTILE") || numberedKeyword(keyword, "ZNAXIS"))
            && (!wholeNumber(c, size) || size < 1))
            return false;
    }
}

} // namespace fits
