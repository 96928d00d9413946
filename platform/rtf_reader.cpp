#include "platform/rtf_reader.h"

#include "platform/failure.h"
#include "platform/rtf_words.h"
#include "platform/text_file.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Deeper groups are still counted, so their braces balance, but their state
// changes are not saved: a hostile file cannot grow the stack without bound.
constexpr int kMaxGroupDepth = 512;
// Parameters are clamped to what RTF allows (a signed 32-bit number).
constexpr qint64 kMaxParameter = 2147483647;
// Indents and spacings beyond 22 inches are clamped.
constexpr int kMaxTwips = 31680;
// The code page until \ansicpg or \ansi, \mac, \pc or \pca names another; 720 twips is half an
// inch, 48 pixels.
constexpr int kDefaultCodePage = 1252;
constexpr int kDefaultTabTwips = 720;

// Twips to the document's pixels at 96 dots per inch.
constexpr double pixelsOfTwips(double twips)
{
    // 1440 twips to the inch over 96 pixels to the inch is 15 twips a pixel: 720 twips give 48
    // pixels.
    return twips / 15.0;
}

// The character format of one group level; saved and restored with its braces.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    int halfPoints = 0; // 0: the viewer's own size
    int colour = 0;     // index into the colour table; 0 is "automatic"
    // Equality lets formatting skip a flush when a word such as a repeated \b changes nothing.
    bool operator==(const CharState &) const = default;
};

// Kept in twips as the file gives them; blockFormat converts them to pixels and clamps the left
// indent.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0, firstLineTwips = 0, beforeTwips = 0, afterTwips = 0;
};

// Text is shown; Skip drops everything but brace counting and \bin; ColourTable collects colour
// entries.
enum class Destination { Text, Skip, ColourTable };

struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int fallbackLength = 1; // \ucN: characters that stand in for each \uN
};

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// -1 for any other character, which makes controlSymbol drop a malformed \' escape.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

class RtfParser {
public:
    // `source` holds the file's bytes one per character (Latin-1), so raw
    // bytes and \'hh escapes decode alike through the document's code page.
    RtfParser(const QString &source, qsizetype start, QTextDocument &document)
        : source_(source), pos_(start), cursor_(&document), decoder_(rtf::decoderForCodePage(kDefaultCodePage))
    {
    }

    void run();

private:
    bool atEnd() const { return pos_ >= source_.size(); }
    char16_t peek() const { return source_.at(pos_).unicode(); }

    void openGroup();
    void closeGroup();
    void readControl();
    void controlWord(QStringView word, bool hasParameter, qint64 parameter);
    void controlSymbol(char16_t symbol);
    bool formatting(QStringView word, bool hasParameter, qint64 parameter);
    void paragraphFormatting(QStringView word, qint64 parameter);
    void readColourWord(QStringView word, qint64 parameter);
    void setDefaultTabStop(qint64 twips);

    // Text of the current destination.
    void addCharacter(char16_t c);
    void addByte(uchar byte);
    void addUnicode(qint64 parameter);
    void appendText(QStringView text);
    void endParagraph();
    bool consumedAsFallback();

    // Everything held back is written in the format it was collected under;
    // called before every change of format, destination or paragraph.
    void flush();
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;

    const QString &source_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    QStringDecoder decoder_;

    GroupState state_;
    std::vector<GroupState> saved_;
    // Groups opened beyond kMaxGroupDepth; closeGroup counts these down before it pops saved_, so
    // they restore nothing.
    int unsavedDepth_ = 0;
    bool nextIsOptional_ = false; // the group began with \*
    int fallbackToSkip_ = 0;
    char16_t highSurrogate_ = 0;

    QString pendingText_;
    // Raw bytes, decoded through decoder_ only when text is appended or flushed.
    QByteArray pendingBytes_;

    // The colour table in file order; an entry with no component words is an invalid QColor, which
    // charFormat ignores.
    std::vector<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourGiven_ = false;
};

void RtfParser::run()
{
    // One edit block: outside of one, every insertion lays out its whole
    // paragraph again, which makes long paragraphs quadratic.
    cursor_.beginEditBlock();
    setDefaultTabStop(kDefaultTabTwips);
    while (!atEnd()) {
        const char16_t c = peek();
        // Advanced before dispatch, so each handler starts at the character after the one read.
        ++pos_;
        switch (c) {
        case u'{': openGroup(); break;
        case u'}': closeGroup(); break;
        case u'\\': readControl(); break;
        case u'\r':
        case u'\n':
            break; // line ends in the file are not text
        default:
            // Only a control word that comes straight after \* is marked optional; plain text
            // clears the mark.
            nextIsOptional_ = false;
            // Characters of 0x80 and above are raw bytes of the code page, not Latin-1 text;
            // control characters other than tab are dropped.
            if (c >= 0x80)
                addByte(uchar(c));
            else if (c >= 0x20 || c == u'\t')
                addCharacter(c);
            break;
        }
    }
    // Decodes held bytes and turns a lone high surrogate into U+FFFD before the last flush.
    appendText({});
    flush();
    cursor_.endEditBlock();
}

void RtfParser::openGroup()
{
    flush();
    fallbackToSkip_ = 0;
    nextIsOptional_ = false;
    // Past the limit the group is only counted: its changes stay in state_ until the enclosing
    // saved level is restored.
    if (int(saved_.size()) >= kMaxGroupDepth) {
        ++unsavedDepth_;
        return;
    }
    saved_.push_back(state_);
}

void RtfParser::closeGroup()
{
    flush();
    fallbackToSkip_ = 0;
    nextIsOptional_ = false;
    // Otherwise an entry whose ';' is missing before the brace would be lost.
    if (state_.destination == Destination::ColourTable && colourGiven_)
        colours_.emplace_back(red_, green_, blue_); // a last entry without its ';'
    colourGiven_ = false;
    if (unsavedDepth_ > 0) {
        --unsavedDepth_;
        return;
    }
    if (saved_.empty())
        return; // a stray brace: nothing to close
    state_ = saved_.back();
    saved_.pop_back();
}

void RtfParser::readControl()
{
    // A backslash at the very end of the file is ignored.
    if (atEnd())
        return;
    // Any character that is not a letter forms a one-character control symbol, such as \' or \{.
    if (!isAsciiLetter(peek())) {
        const char16_t symbol = peek();
        ++pos_;
        controlSymbol(symbol);
        return;
    }
    const qsizetype start = pos_;
    while (!atEnd() && isAsciiLetter(peek()))
        ++pos_;
    const QStringView word = QStringView(source_).mid(start, pos_ - start);

    bool negative = false;
    // A '-' is a sign only when a digit follows: "\li-360" reads -360, while in "\b-x" the '-' is
    // left as text.
    if (!atEnd() && peek() == u'-' && pos_ + 1 < source_.size() && isAsciiDigit(source_.at(pos_ + 1).unicode())) {
        negative = true;
        ++pos_;
    }
    bool hasParameter = false;
    qint64 parameter = 0;
    while (!atEnd() && isAsciiDigit(peek())) {
        hasParameter = true;
        // Clamped at every digit so a long run cannot overflow: "\fs99999999999" reads 2147483647,
        // which formatting then clamps to 3276.
        parameter = std::min(kMaxParameter, parameter * 10 + (peek() - u'0'));
        ++pos_;
    }
    if (negative)
        parameter = -parameter;
    if (!atEnd() && peek() == u' ')
        ++pos_; // the blank that ends a control word belongs to it

    controlWord(word, hasParameter, parameter);
}

void RtfParser::controlSymbol(char16_t symbol)
{
    switch (symbol) {
    case u'*':
        // The control word that follows sends its group to Skip, whether the reader knows that
        // word or not.
        nextIsOptional_ = true;
        return;
    case u'\'': {
        // Two hex digits make one byte, "\'e9" giving 0xE9 decoded through the code page; a
        // non-hex digit ends the escape and is read again as ordinary text.
        const int high = atEnd() ? -1 : hexValue(peek());
        if (high < 0)
            return;
        ++pos_;
        const int low = atEnd() ? -1 : hexValue(peek());
        if (low < 0)
            return;
        ++pos_;
        addByte(uchar(high * 16 + low));
        break;
    }
    case u'\\':
    case u'{':
    case u'}':
        addCharacter(symbol);
        break;
    case u'~': addCharacter(0x00A0); break;
    case u'_': addCharacter(0x2011); break;
    case u'\r':
    case u'\n':
        if (!consumedAsFallback())
            endParagraph();
        break;
    default: // \- (optional hyphen), \| \: and unknown symbols show nothing
        consumedAsFallback();
        break;
    }
    // Any symbol other than \* clears the optional mark.
    nextIsOptional_ = false;
}

void RtfParser::controlWord(QStringView word, bool hasParameter, qint64 parameter)
{
    const bool optional = nextIsOptional_;
    nextIsOptional_ = false;

    // The skipped bytes are raw data and could hold braces or backslashes, so they are jumped over
    // even in a skipped group; the jump stops at the end of the source.
    if (word == u"bin") {
        // Binary data: skipped whatever the destination.
        if (hasParameter && parameter > 0)
            pos_ = std::min(source_.size(), pos_ + qsizetype(parameter));
        return;
    }
    // Inside a skipped group only \bin matters; run still counts the braces, so the group ends
    // where it should.
    if (state_.destination == Destination::Skip)
        return;
    if (optional || rtf::isSkippedDestination(word)) {
        flush();
        state_.destination = Destination::Skip;
        return;
    }
    if (word == u"colortbl") {
        flush();
        state_.destination = Destination::ColourTable;
        colourGiven_ = false;
        return;
    }
    // Only \red, \green and \blue mean anything here; readColourWord ignores the other words.
    if (state_.destination == Destination::ColourTable) {
        readColourWord(word, parameter);
        return;
    }
    if (word == u"u") {
        addUnicode(parameter);
        return;
    }
    // Any other control word counts as one fallback character and is dropped.
    if (consumedAsFallback())
        return;
    if (word == u"uc") {
        state_.fallbackLength = int(std::clamp<qint64>(parameter, 0, 16));
    } else if (word == u"par" || word == u"page" || word == u"sect" || word == u"row") {
        endParagraph();
    } else if (const char16_t c = rtf::namedCharacter(word)) {
        addCharacter(c);
    } else if (word == u"deftab") {
        setDefaultTabStop(parameter);
    } else if (word == u"ansicpg") {
        // Flushed first so the bytes held so far decode under the old code page.
        flush();
        decoder_ = rtf::decoderForCodePage(parameter);
    } else if (word == u"ansi" || word == u"mac" || word == u"pc" || word == u"pca") {
        flush();
        decoder_ = rtf::decoderForCodePage(word == u"ansi" ? 1252 : word == u"mac" ? 10000 : word == u"pc" ? 437 : 850);
    } else if (!formatting(word, hasParameter, parameter)) {
        paragraphFormatting(word, parameter);
    }
}

bool RtfParser::formatting(QStringView word, bool hasParameter, qint64 parameter)
{
    CharState next = state_.chars;
    // A bare "\b" turns bold on and "\b0" turns it off.
    const bool on = !hasParameter || parameter != 0;
    if (word == u"plain")
        next = CharState{};
    else if (word == u"b")
        next.bold = on;
    else if (word == u"i")
        next.italic = on;
    else if (word == u"ul" || word == u"uld" || word == u"uldb" || word == u"ulw" || word == u"uldash")
        next.underline = on;
    else if (word == u"ulnone")
        next.underline = false;
    else if (word == u"v")
        next.hidden = on;
    else if (word == u"fs")
        next.halfPoints = hasParameter ? int(std::clamp<qint64>(parameter, 1, 3276)) : 24;
    else if (word == u"cf")
        next.colour = int(std::clamp<qint64>(parameter, 0, 0xFFFF));
    else
        return false;
    if (!(next == state_.chars)) {
        flush();
        state_.chars = next;
    }
    return true;
}

void RtfParser::paragraphFormatting(QStringView word, qint64 parameter)
{
    // No flush: flush and endParagraph give each block the paragraph format in force when its text
    // is written.
    ParaState &para = state_.para;
    // Clamped to ±22 inches before any word uses it.
    const int twips = int(std::clamp<qint64>(parameter, -kMaxTwips, kMaxTwips));
    if (word == u"pard")
        para = ParaState{};
    else if (word == u"ql")
        para.alignment = Qt::AlignLeft;
    else if (word == u"qc")
        para.alignment = Qt::AlignHCenter;
    else if (word == u"qr")
        para.alignment = Qt::AlignRight;
    else if (word == u"qj")
        para.alignment = Qt::AlignJustify;
    else if (word == u"li")
        para.leftTwips = twips;
    else if (word == u"fi")
        para.firstLineTwips = twips;
    else if (word == u"sb")
        para.beforeTwips = std::max(0, twips);
    else if (word == u"sa")
        para.afterTwips = std::max(0, twips);
    // unknown control words are ignored
}

void RtfParser::readColourWord(QStringView word, qint64 parameter)
{
    // Components are clamped to 0 to 255; a word that is not a component leaves colourGiven_ as it
    // was.
    const int value = int(std::clamp<qint64>(parameter, 0, 255));
    if (word == u"red")
        red_ = value;
    else if (word == u"green")
        green_ = value;
    else if (word == u"blue")
        blue_ = value;
    else
        return;
    colourGiven_ = true;
}

void RtfParser::setDefaultTabStop(qint64 twips)
{
    // Zero or negative values keep the tab stop already set.
    if (twips <= 0)
        return;
    QTextDocument *document = cursor_.document();
    QTextOption option = document->defaultTextOption();
    // The distance is capped at kMaxTwips, 2112 pixels.
    option.setTabStopDistance(pixelsOfTwips(double(std::min<qint64>(twips, kMaxTwips))));
    document->setDefaultTextOption(option);
}

bool RtfParser::consumedAsFallback()
{
    // Each call uses up one pending fallback character.
    if (fallbackToSkip_ <= 0)
        return false;
    --fallbackToSkip_;
    return true;
}

void RtfParser::addCharacter(char16_t c)
{
    if (state_.destination == Destination::ColourTable) {
        // "\colortbl;\red255\green0\blue0;" gives an invalid entry 0 and red as entry 1, so \cf1
        // colours red.
        if (c == u';') {
            colours_.push_back(colourGiven_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colourGiven_ = false;
        }
        return;
    }
    if (state_.destination != Destination::Text || consumedAsFallback())
        return;
    appendText(QStringView(&c, 1));
}

void RtfParser::addByte(uchar byte)
{
    if (state_.destination != Destination::Text || consumedAsFallback())
        return;
    // A lone high surrogate is written as U+FFFD first, so it keeps its place before the byte.
    if (highSurrogate_ != 0)
        appendText({});
    // Held back so that the bytes of one multi-byte character decode together.
    pendingBytes_ += char(byte);
}

void RtfParser::addUnicode(qint64 parameter)
{
    if (state_.destination != Destination::Text || consumedAsFallback())
        return;
    // Values above 32767 are written as negative numbers.
    const qint64 value = parameter < 0 ? parameter + 65536 : parameter;
    const char16_t unit = (value <= 0 || value > 0xFFFF) ? char16_t(QChar::ReplacementCharacter) : char16_t(value);
    if (QChar::isLowSurrogate(unit) && highSurrogate_ != 0) {
        const char16_t pair[2] = {std::exchange(highSurrogate_, char16_t(0)), unit};
        appendText(QStringView(pair, 2));
    } else if (QChar::isHighSurrogate(unit)) {
        // Writes held bytes, and any earlier lone high surrogate, before this one is held.
        appendText({});
        highSurrogate_ = unit; // waits for its low half
    } else {
        // A low half with no high half before it shows as U+FFFD.
        const char16_t shown = QChar::isLowSurrogate(unit) ? char16_t(QChar::ReplacementCharacter) : unit;
        appendText(QStringView(&shown, 1));
    }
    fallbackToSkip_ = state_.fallbackLength;
}

void RtfParser::appendText(QStringView text)
{
    // In order: held bytes first, then a lone high surrogate, then the new text, which keeps the
    // file's order.
    if (!pendingBytes_.isEmpty())
        pendingText_ += decoder_.decode(std::exchange(pendingBytes_, {}));
    if (highSurrogate_ != 0) {
        pendingText_ += QChar(QChar::ReplacementCharacter); // a half without its partner
        highSurrogate_ = 0;
    }
    pendingText_ += text;
}

void RtfParser::endParagraph()
{
    // A paragraph break inside a skipped group or the colour table is ignored.
    if (state_.destination != Destination::Text)
        return;
    flush();
    // The current block takes its format even when it holds no text, and the new block starts with
    // the same format.
    cursor_.setBlockFormat(blockFormat());
    cursor_.insertBlock(blockFormat(), charFormat());
}

void RtfParser::flush()
{
    if (!pendingBytes_.isEmpty())
        pendingText_ += decoder_.decode(std::exchange(pendingBytes_, {}));
    if (pendingText_.isEmpty())
        return;
    // Hidden text is dropped, but it is still cleared.
    if (!state_.chars.hidden) {
        // A paragraph takes the paragraph format in force where its text is.
        cursor_.setBlockFormat(blockFormat());
        cursor_.insertText(pendingText_, charFormat());
    }
    pendingText_.clear();
}

QTextCharFormat RtfParser::charFormat() const
{
    const CharState &chars = state_.chars;
    QTextCharFormat format;
    // The weight is always set, so plain text is explicitly normal.
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    // With 0 the viewer's size stays; 24 half points give 12 points.
    if (chars.halfPoints > 0)
        format.setFontPointSize(chars.halfPoints / 2.0);
    // Entry 0 is never applied, and neither are out-of-range indices or entries without
    // components.
    if (chars.colour > 0 && chars.colour < int(colours_.size()) && colours_[size_t(chars.colour)].isValid())
        format.setForeground(colours_[size_t(chars.colour)]);
    return format;
}

QTextBlockFormat RtfParser::blockFormat() const
{
    const auto pixels = [](int twips) { return pixelsOfTwips(twips); };
    const ParaState &para = state_.para;
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    // A negative left indent shows as none; the first-line indent keeps its sign.
    format.setLeftMargin(pixels(std::max(0, para.leftTwips)));
    format.setTextIndent(pixels(para.firstLineTwips));
    if (para.firstLineTwips < 0) {
        // A hanging indent: the first tab of the first line goes to the left
        // indent, where the following lines start (a bullet, then its text).
        // Tab positions count from the start of the line.
        format.setTabPositions({QTextOption::Tab(pixels(-para.firstLineTwips), QTextOption::LeftTab)});
    }
    format.setTopMargin(pixels(para.beforeTwips));
    format.setBottomMargin(pixels(para.afterTwips));
    return format;
}

// Where the document's first brace is, or -1 when the bytes are not RTF.
qsizetype rtfStart(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    // Fewer than five bytes left give a shorter array, which does not match.
    return bytes.mid(i, 5) == "{\\rtf" ? i : -1;
}

} // namespace

bool readRtf(const QByteArray &rtf, QTextDocument &document)
{
    // The document is cleared even when the bytes turn out not to be RTF.
    document.clear();
    const qsizetype start = rtfStart(rtf);
    if (start < 0)
        return false;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // a viewer needs no undo history of the load
    // One character for each byte, so positions in the source are byte offsets and \bin counts
    // bytes.
    const QString source = QString::fromLatin1(rtf);
    // The parser is a temporary and only refers to source, which outlives it.
    RtfParser(source, start, document).run();
    document.setUndoRedoEnabled(undo);
    return true;
}

void loadRtfFile(const QString &path, QTextDocument &document)
{
    document.clear();
    // Bytes that do not start as RTF are a format failure.
    if (!readRtf(readFileBytes(path), document))
        throw Failure(FailureCode::InvalidFileFormat);
}
