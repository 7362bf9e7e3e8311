#pragma once
// The area picker window: group, province, district and subdistrict lists.

#include <QDialog>

#include "core/app/areapicker.h"

#include <optional>

class QListWidget;
class QPushButton;

namespace tavek::ui {

class TfrSelArea final : public QDialog {
    Q_OBJECT
public:
    TfrSelArea(db::Database &db, const QString &initialCode, QWidget *parent = nullptr);
    QListWidget *list(AreaPicker::Level level) const { return m_lists[level]; }
    QPushButton *okButton() const { return m_ok; }
    const AreaPicker &picker() const { return m_picker; }

private:
    void showFrom(int level);

    AreaPicker m_picker;
    QListWidget *m_lists[AreaPicker::LevelCount] = {};
    QPushButton *m_ok;
};

// Lets the user choose a subdistrict; empty when cancelled.
std::optional<AreaChoice> SelectArea(db::Database &db, const QString &initialCode, QWidget *parent = nullptr);

} // namespace tavek::ui
