/*
 * Offers every province from provinces() as code and name, with the code as item data, under a
 * banner saying the data folder has no database yet. provinceCode reads the current item's code.
 */
#include "ui/app/newdatabasewindow.h"

#include "ui/app/startparts.h"

#include "core/app/newdatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavek::ui {

TfrProvince::TfrProvince(QWidget *parent) : QDialog(parent), m_list(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("สร้างฐานข้อมูลใหม่"));
    for (const Province &p : provinces())
        m_list->addItem(p.code + QStringLiteral("  ") + p.name, p.code);
    m_list->setMaxVisibleItems(20);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bannerLabel(QStringLiteral("ยังไม่มีฐานข้อมูลในที่เก็บข้อมูลนี้"), this));
    layout->addWidget(new QLabel(QStringLiteral("โปรดเลือกจังหวัดของหน่วยงาน"), this));
    layout->addWidget(m_list);
    layout->addWidget(okCancel(this));
}

// With no items the current data is invalid, and the code read here is an empty string.
QString TfrProvince::provinceCode() const { return m_list->currentData().toString(); }

} // namespace tavek::ui
