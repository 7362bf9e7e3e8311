#include "core/app/scramble.h"

namespace tavek {

namespace {

// Fixed multiplier and increment of the running key; every installation uses
// the same pair, so they must never change.
constexpr quint16 kMultiplier = 52845;
constexpr quint16 kIncrement = 22719;

enum class Direction { Scramble, Unscramble };

QByteArray run(const QByteArray &text, quint32 key, Direction direction)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    quint16 running = quint16(key & 0xFFFF);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const quint8 in = quint8(text[i]);
        const quint8 result = in ^ quint8(running >> 8);
        out[i] = char(result);
        const quint8 scrambled = direction == Direction::Scramble ? result : in;
        running = quint16(quint16(running + scrambled) * kMultiplier + kIncrement);
    }
    return out;
}

} // namespace

QByteArray ScrambleText(const QByteArray &text, quint32 key) { return run(text, key, Direction::Scramble); }

QByteArray UnscrambleText(const QByteArray &text, quint32 key) { return run(text, key, Direction::Unscramble); }

} // namespace tavek
