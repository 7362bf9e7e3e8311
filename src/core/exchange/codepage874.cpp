#include "core/exchange/codepage874.h"

#include <array>

namespace tavek::exchange {

namespace {

constexpr char16_t kUndefined = 0;

// Unicode of every byte 0x80..0xFF; kUndefined where the code page has no character.
constexpr std::array<char16_t, 128> kHighHalf = [] {
    std::array<char16_t, 128> t{};
    t[0x80 - 0x80] = u'\u20AC';
    t[0x85 - 0x80] = u'\u2026';
    t[0x91 - 0x80] = u'\u2018';
    t[0x92 - 0x80] = u'\u2019';
    t[0x93 - 0x80] = u'\u201C';
    t[0x94 - 0x80] = u'\u201D';
    t[0x95 - 0x80] = u'\u2022';
    t[0x96 - 0x80] = u'\u2013';
    t[0x97 - 0x80] = u'\u2014';
    t[0xA0 - 0x80] = u'\u00A0';
    for (int b = 0xA1; b <= 0xDA; ++b) // Thai letters, vowels and tone marks
        t[b - 0x80] = char16_t(0x0E01 + (b - 0xA1));
    for (int b = 0xDF; b <= 0xFB; ++b) // baht sign, vowels, marks and digits
        t[b - 0x80] = char16_t(0x0E3F + (b - 0xDF));
    return t;
}();

// The byte of a Unicode character, 0 when the code page lacks it.
unsigned char byteOf(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0E01 && c <= 0x0E3A)
        return static_cast<unsigned char>(0xA1 + (c - 0x0E01));
    if (c >= 0x0E3F && c <= 0x0E5B)
        return static_cast<unsigned char>(0xDF + (c - 0x0E3F));
    for (int i = 0; i < 0x21; ++i) // the few signs in 0x80..0xA0
        if (kHighHalf[i] != kUndefined && kHighHalf[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

} // namespace

QByteArray toCp874(QStringView text, int *replaced)
{
    QByteArray out;
    appendCp874(out, text, replaced);
    return out;
}

void appendCp874(QByteArray &out, QStringView text, int *replaced)
{
    const qsizetype start = out.size();
    out.resize(start + text.size()); // a byte per character at most
    char *d = out.data() + start;
    int lost = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            *d++ = static_cast<char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        const unsigned char b = byteOf(c);
        if (b == 0) { // c is not 0 here
            *d++ = '?';
            ++lost;
        } else {
            *d++ = static_cast<char>(b);
        }
    }
    out.truncate(d - out.constData());
    if (replaced)
        *replaced += lost;
}

QString fromCp874(QByteArrayView bytes, int *replaced)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    int lost = 0;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char16_t c = b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80];
        if (b >= 0x80 && c == kUndefined) {
            c = u'?';
            ++lost;
        }
        *d++ = QChar(c);
    }
    if (replaced)
        *replaced += lost;
    return out;
}

} // namespace tavek::exchange
