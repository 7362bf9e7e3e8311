#pragma once
// The viewer of a Pap smear visit and its cytology reading (Tfrshowpap,
// "แสดงข้อมูลใบส่งตรวจ Pap Smear"): the request page and the result page as
// read-only fields; "OK" closes.

#include "core/pap/papview.h"

#include <QDialog>
#include <QMap>

class QPushButton;
class QTabWidget;

namespace tavek::ui {

class Tfrshowpap final : public QDialog {
    Q_OBJECT
public:
    enum Page { Request, Result };
    enum class Pages { All, RequestOnly, ResultOnly };

    explicit Tfrshowpap(const PapView &view, Pages pages, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QPushButton *okButton() const { return m_ok; }
    // The widget that shows a field, by its caption.
    QWidget *field(const QString &caption) const { return m_fields.value(caption); }

    // Reads the visit and shows it modally: whole, the request only, the result
    // only. A visit that is gone is said in a red message instead.
    static void show_all(Tdm &dm, const QString &trNo, QWidget *parent);
    static void show_only_pap(Tdm &dm, const QString &trNo, QWidget *parent);
    static void show_only_lab(Tdm &dm, const QString &trNo, QWidget *parent);

private:
    static void show_pap(Tdm &dm, const QString &trNo, Pages pages, QWidget *parent);
    QWidget *page(const std::vector<ViewSection> &sections);

    QTabWidget *m_pages;
    QPushButton *m_ok;
    QMap<QString, QWidget *> m_fields;
};

} // namespace tavek::ui
