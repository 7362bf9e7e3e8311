#pragma once
// "เปรียบเทียบข้อมูล" (Tfrcompare): an incoming reading beside the local one,
// the values that differ in red.

#include "core/import/importlist.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace tavek::ui {

class Tfrcompare final : public QDialog {
    Q_OBJECT
public:
    Tfrcompare(const std::vector<import::ComparedValue> &values, QWidget *parent = nullptr);
    QTableWidget *grid() const { return m_grid; }

private:
    QTableWidget *m_grid;
};

} // namespace tavek::ui
