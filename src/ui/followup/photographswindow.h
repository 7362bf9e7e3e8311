#pragma once
// The photographs of a VIA screening in a history row (TfrshowImage).

#include <QDialog>
#include <QStringList>

namespace tavek::ui {

// "แสดงรูปถ่าย": the four photographs of a screening; empty names are skipped.
class TfrshowImage final : public QDialog {
    Q_OBJECT
public:
    TfrshowImage(const QStringList &paths, QWidget *parent = nullptr);
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};

} // namespace tavek::ui
