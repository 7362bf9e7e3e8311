#include "core/db/csvreader.h"

namespace tavek::db {

std::vector<CsvRecord> parseCsv(const QString &input, const QString &source)
{
    auto refuse = [&source](int line, const QString &why) {
        return CsvError(source.isEmpty() ? QStringLiteral("บรรทัด %1: %2").arg(line).arg(why)
                                         : QStringLiteral("แฟ้ม %1 บรรทัด %2: %3").arg(source).arg(line).arg(why));
    };
    QStringView text(input);
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);

    std::vector<CsvRecord> records;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 1;
    int quoteLine = 0;
    auto checkCharacter = [&](QChar c) {
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\r') || c.unicode() == 0x7F)
            throw refuse(line, QStringLiteral("มีอักขระควบคุม (รหัส %1) ในข้อมูล").arg(c.unicode()));
    };

    auto endField = [&] {
        fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        if (!(fields.size() == 1 && fields.first().isEmpty()))
            records.push_back({recordLine, fields});
        fields.clear();
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                checkCharacter(c);
                if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            inQuotes = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else {
            checkCharacter(c);
            field += c;
            fieldStarted = true;
        }
    }
    if (inQuotes)
        throw refuse(quoteLine, QStringLiteral("เครื่องหมายคำพูด (\") ที่เปิดในบรรทัดนี้ไม่มีตัวปิด"));
    if (fieldStarted || !fields.isEmpty() || !field.isEmpty())
        endRecord();
    return records;
}

} // namespace tavek::db
