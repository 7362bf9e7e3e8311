/*
 * Supplies a translator that Qt consults for the texts of its own windows, answering from a fixed
 * table keyed by the English source text. translate() looks a text up only when its context starts
 * with 'Q'. Any other context, a missing text or a text not in the table gets an empty string,
 * which QTranslator treats as "no translation", so Qt keeps its own text. The table is built on
 * the first lookup and shared by every later call. Since isEmpty() reports false, Qt keeps asking
 * this translator even though it loads no file.
 */
#include "ui/shared/standardcaptions.h"

#include <QHash>

namespace tavek::ui {

namespace {

// A function-local static is built once, on the first call, and C++ makes that first construction
// thread-safe. Returning a reference means no translate() call copies the hash.
const QHash<QByteArray, QString> &captions()
{
    // Keys are the exact source texts, including the mnemonic ampersands, colons and placeholders,
    // so "&Open" and "Open", or "Print" and "&Print", each need their own entry. A text matches
    // only if it is equal byte for byte. Values that keep %1 let Qt's later arg() call still put
    // the file or folder name in, as with "%1 already exists.\nDo you want to replace it?".
    static const QHash<QByteArray, QString> table{
        // Standard buttons.
        {"OK", QStringLiteral("ตกลง")},
        {"Cancel", QStringLiteral("ยกเลิก")},
        {"&Yes", QStringLiteral("ใช่")},
        {"&No", QStringLiteral("ไม่ใช่")},
        {"Yes to &All", QStringLiteral("ใช่ทั้งหมด")},
        {"N&o to All", QStringLiteral("ไม่ใช่ทั้งหมด")},
        {"Save", QStringLiteral("บันทึก")},
        {"Save All", QStringLiteral("บันทึกทั้งหมด")},
        {"Open", QStringLiteral("เปิด")},
        {"Close", QStringLiteral("ปิด")},
        {"Apply", QStringLiteral("นำไปใช้")},
        {"Discard", QStringLiteral("ไม่เก็บ")},
        {"Close without Saving", QStringLiteral("ปิดโดยไม่บันทึก")},
        {"Don't Save", QStringLiteral("ไม่บันทึก")},
        {"Help", QStringLiteral("วิธีใช้")},
        {"Reset", QStringLiteral("ตั้งค่าใหม่")},
        {"Restore Defaults", QStringLiteral("คืนค่าเริ่มต้น")},
        {"Abort", QStringLiteral("ยุติ")},
        {"Retry", QStringLiteral("ลองใหม่")},
        {"Ignore", QStringLiteral("ข้าม")},
        // File dialogs and the file list.
        {"Look in:", QStringLiteral("ค้นใน:")},
        {"File &name:", QStringLiteral("ชื่อแฟ้ม:")},
        {"Files of type:", QStringLiteral("ชนิดแฟ้ม:")},
        {"Directory:", QStringLiteral("Folder:")},
        {"&Open", QStringLiteral("เปิด")},
        {"&Save", QStringLiteral("บันทึก")},
        {"&Choose", QStringLiteral("เลือก")},
        {"Save As", QStringLiteral("บันทึกเป็น")},
        {"Find Directory", QStringLiteral("เลือก Folder")},
        {"Back", QStringLiteral("ย้อนกลับ")},
        {"Forward", QStringLiteral("ไปข้างหน้า")},
        {"Go back", QStringLiteral("ย้อนกลับ")},
        {"Go forward", QStringLiteral("ไปข้างหน้า")},
        {"Parent Directory", QStringLiteral("Folder ระดับบน")},
        {"Go to the parent directory", QStringLiteral("ไปที่ Folder ระดับบน")},
        {"Create New Folder", QStringLiteral("สร้าง Folder ใหม่")},
        {"Create a New Folder", QStringLiteral("สร้าง Folder ใหม่")},
        {"List View", QStringLiteral("แสดงเป็นรายการ")},
        {"Detail View", QStringLiteral("แสดงรายละเอียด")},
        {"Change to list view mode", QStringLiteral("แสดงเป็นรายการ")},
        {"Change to detail view mode", QStringLiteral("แสดงรายละเอียด")},
        {"Sidebar", QStringLiteral("ที่ตั้ง")},
        {"Recent Places", QStringLiteral("ที่ใช้ล่าสุด")},
        {"&Rename", QStringLiteral("เปลี่ยนชื่อ")},
        {"&Delete", QStringLiteral("ลบ")},
        {"Show &hidden files", QStringLiteral("แสดงแฟ้มที่ซ่อนไว้")},
        {"&New Folder", QStringLiteral("Folder ใหม่")},
        {"New Folder", QStringLiteral("Folder ใหม่")},
        {"All Files (*)", QStringLiteral("ทุกแฟ้ม (*)")},
        {"Directories", QStringLiteral("Folder")},
        {"Computer", QStringLiteral("เครื่องนี้")},
        {"My Computer", QStringLiteral("เครื่องนี้")},
        {"Name", QStringLiteral("ชื่อ")},
        {"Size", QStringLiteral("ขนาด")},
        {"Type", QStringLiteral("ชนิด")},
        {"Kind", QStringLiteral("ชนิด")},
        {"Date Modified", QStringLiteral("วันที่แก้ไข")},
        {"Folder", QStringLiteral("Folder")},
        {"%1 already exists.\nDo you want to replace it?", QStringLiteral("มีแฟ้ม %1 อยู่แล้ว\nต้องการเขียนทับหรือไม่")},
        {"%1\nFile not found.\nPlease verify the correct file name was given.",
         QStringLiteral("%1\nไม่พบแฟ้มนี้\nโปรดตรวจสอบชื่อแฟ้ม")},
        {"%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         QStringLiteral("%1\nไม่พบ Folder นี้\nโปรดตรวจสอบชื่อ Folder")},
        {"Are you sure you want to delete '%1'?", QStringLiteral("ต้องการลบ '%1' หรือไม่")},
        // The edit menu of text fields.
        {"&Undo", QStringLiteral("เลิกทำ")},
        {"&Redo", QStringLiteral("ทำซ้ำ")},
        {"Cu&t", QStringLiteral("ตัด")},
        {"&Copy", QStringLiteral("คัดลอก")},
        {"&Paste", QStringLiteral("วาง")},
        {"Delete", QStringLiteral("ลบ")},
        {"Select All", QStringLiteral("เลือกทั้งหมด")},
        // Print preview and printing.
        {"Print Preview", QStringLiteral("ตัวอย่างก่อนพิมพ์")},
        {"Next page", QStringLiteral("หน้าถัดไป")},
        {"Previous page", QStringLiteral("หน้าก่อน")},
        {"First page", QStringLiteral("หน้าแรก")},
        {"Last page", QStringLiteral("หน้าสุดท้าย")},
        {"Fit width", QStringLiteral("พอดีความกว้าง")},
        {"Fit page", QStringLiteral("พอดีหน้า")},
        {"Zoom in", QStringLiteral("ขยาย")},
        {"Zoom out", QStringLiteral("ย่อ")},
        {"Portrait", QStringLiteral("แนวตั้ง")},
        {"Landscape", QStringLiteral("แนวนอน")},
        {"Show single page", QStringLiteral("แสดงทีละหน้า")},
        {"Show facing pages", QStringLiteral("แสดงสองหน้าคู่กัน")},
        {"Show overview of all pages", QStringLiteral("แสดงทุกหน้า")},
        {"Print", QStringLiteral("พิมพ์")},
        {"&Print", QStringLiteral("พิมพ์")},
        {"Page setup", QStringLiteral("ตั้งค่าหน้ากระดาษ")},
        {"Page Setup", QStringLiteral("ตั้งค่าหน้ากระดาษ")},
        {"Export to PDF", QStringLiteral("ส่งออกเป็น PDF")},
        {"Printer", QStringLiteral("เครื่องพิมพ์")},
        {"&Name:", QStringLiteral("ชื่อ:")},
        {"P&roperties", QStringLiteral("คุณสมบัติ")},
        {"Location:", QStringLiteral("ที่ตั้ง:")},
        {"Type:", QStringLiteral("ชนิด:")},
        {"Output &file:", QStringLiteral("แฟ้มผลลัพธ์:")},
        {"Print range", QStringLiteral("ช่วงที่พิมพ์")},
        {"Print all", QStringLiteral("พิมพ์ทั้งหมด")},
        {"Pages from", QStringLiteral("หน้าที่")},
        {"Current Page", QStringLiteral("หน้าปัจจุบัน")},
        {"Copies:", QStringLiteral("จำนวนชุด:")},
        {"Collate", QStringLiteral("เรียงชุด")},
        {"Reverse", QStringLiteral("กลับลำดับ")},
        {"&Options >>", QStringLiteral("ตัวเลือก >>")},
        {"&Options <<", QStringLiteral("ตัวเลือก <<")},
        {"Print to File (PDF)", QStringLiteral("พิมพ์ลงแฟ้ม (PDF)")},
        {"Paper", QStringLiteral("กระดาษ")},
        {"Page size:", QStringLiteral("ขนาดกระดาษ:")},
        {"Margins", QStringLiteral("ขอบกระดาษ")},
    };
    // The static outlives the call, so the returned reference stays valid for the rest of the
    // program.
    return table;
}

} // namespace

// The disambiguation and the plural count are ignored: a source text gets one caption whatever its
// disambiguation or number.
QString StandardCaptions::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Only Qt's own windows (their contexts are Qt's class names); the program's
    // texts are written in Thai where they are made.
    if (!context || context[0] != 'Q' || !sourceText)
        return {};
    // The key is built from the NUL-terminated source bytes. QHash::value() gives a null QString
    // when the key is absent, and that reads as untranslated. For example, context "QFileDialog"
    // with "&Open" gets its Thai caption, while "QFileDialog" with a text not in the table comes
    // back empty, so the English text remains.
    return captions().value(QByteArray(sourceText));
}

} // namespace tavek::ui
