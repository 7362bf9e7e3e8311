/*
 * Reads CSV records one at a time, either from a string or from a device that is decoded as UTF-8
 * piece by piece. Malformed input throws CsvError, whose message names the source and the line.
 * next() does the parsing and calls has() to make sure characters are there before at() reads
 * them. has() tops up the buffer and throws if the bytes are not UTF-8. m_line counts physical
 * lines, so a quoted value that spans lines moves it forward. parseCsv collects every record of a
 * string.
 */
#include "core/db/csvreader.h"

#include <QIODevice>

namespace tavek::db {

namespace {

// Bytes read from a device at a time.
constexpr qint64 kPieceSize = 64 * 1024;

} // namespace

CsvReader::CsvReader(QIODevice &device, const QString &source) : m_device(&device), m_source(source) {}

CsvReader::CsvReader(const QString &text, const QString &source) : m_source(source), m_buffer(text) {}

void CsvReader::refuse(int line, const QString &why) const
{
    throw CsvError(m_source.isEmpty() ? QStringLiteral("บรรทัด %1: %2").arg(line).arg(why)
                                      : QStringLiteral("แฟ้ม %1 บรรทัด %2: %3").arg(m_source).arg(line).arg(why));
}

// True when the character `ahead` places on is there, reading on as needed.
bool CsvReader::has(qsizetype ahead)
{
    while (m_pos + ahead >= m_buffer.size()) {
        if (!m_device)
            return false;
        const QByteArray bytes = m_device->read(kPieceSize);
        if (bytes.isEmpty()) {
            // A sequence cut off by the end of the file waits in the decoder
            // for its rest: one more byte shows it as an error.
            const QString tail = m_decoder.decode(QByteArrayView("\n", 1));
            if (m_decoder.hasError())
                notUtf8();
            // Clearing the device makes later calls return false at once instead of reading again.
            m_device = nullptr;
            return false;
        }
        // Text before m_pos is already consumed, so it is dropped before appending and positions
        // restart at 0.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        m_buffer += m_decoder.decode(bytes);
        if (m_decoder.hasError())
            notUtf8();
    }
    return true;
}

void CsvReader::notUtf8() const
{
    throw CsvError(QStringLiteral("แฟ้ม %1 ไม่ใช่ข้อความ UTF-8: โปรดบันทึกแฟ้มเป็น CSV แบบ UTF-8").arg(m_source));
}

void CsvReader::checkCharacter(QChar c) const
{
    // Tab (0x09) is below 0x20, so it is refused as well; only CR and LF pass among the control
    // codes.
    if ((c.unicode() < 0x20 && c != u'\n' && c != u'\r') || c.unicode() == 0x7F)
        refuse(m_line, QStringLiteral("มีอักขระควบคุม (รหัส %1) ในข้อมูล").arg(c.unicode()));
}

bool CsvReader::next(CsvRecord &record)
{
    if (!m_started) {
        m_started = true;
        // A byte-order mark is skipped only at the very start of the text.
        if (has(0) && at(0) == QChar(0xFEFF))
            ++m_pos;
    }
    for (;;) {
        if (!has(0))
            return false;
        record.line = m_line;
        record.fields.clear();
        for (;;) { // one value
            QString field;
            if (has(0) && at(0) == u'"') {
                const int quoteLine = m_line;
                ++m_pos;
                for (;;) {
                    if (!has(0))
                        refuse(quoteLine, QStringLiteral("เครื่องหมายคำพูด (\") ที่เปิดในบรรทัดนี้ไม่มีตัวปิด"));
                    const QChar c = at(0);
                    if (c == u'"') {
                        // A doubled quote inside a quoted value gives one literal quote, so "a""b"
                        // reads as a"b.
                        if (has(1) && at(1) == u'"') {
                            field += u'"';
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    checkCharacter(c);
                    // For CRLF the line is counted at the LF, so it counts once; a lone CR or LF
                    // counts on its own.
                    if (c == u'\n' || (c == u'\r' && !(has(1) && at(1) == u'\n')))
                        ++m_line;
                    field += c;
                    ++m_pos;
                }
                // After the closing quote only a comma, a line break or the end of the text may
                // follow.
                if (has(0) && at(0) != u',' && at(0) != u'\r' && at(0) != u'\n')
                    refuse(m_line, QStringLiteral("มีข้อความต่อจากเครื่องหมายคำพูดปิด: ค่าที่มีเครื่องหมายคำพูดต้องอยู่ในเครื่องหมายคำพูดทั้งค่า"));
            } else {
                while (has(0) && at(0) != u',' && at(0) != u'\r' && at(0) != u'\n') {
                    const QChar c = at(0);
                    if (c == u'"')
                        refuse(m_line, QStringLiteral("มีเครื่องหมายคำพูด (\") กลางค่าที่ไม่ได้อยู่ในเครื่องหมายคำพูด: "
                                                      "เขียนเป็น \"\" ภายในค่าที่อยู่ในเครื่องหมายคำพูด"));
                    checkCharacter(c);
                    field += c;
                    ++m_pos;
                }
            }
            record.fields << field;
            if (has(0) && at(0) == u',') {
                ++m_pos;
                continue;
            }
            break;
        }
        // The end of the record: a line break or the end of the text.
        if (has(0)) {
            if (at(0) == u'\r' && has(1) && at(1) == u'\n')
                ++m_pos;
            ++m_pos;
            ++m_line;
        }
        if (!(record.fields.size() == 1 && record.fields.first().isEmpty()))
            return true;
    }
}

std::vector<CsvRecord> parseCsv(const QString &text, const QString &source)
{
    CsvReader reader(text, source);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.next(record))
        records.push_back(record);
    return records;
}

} // namespace tavek::db
