#pragma once
// The list grids of the colposcopy window that a tick and a note do not cover:
// answered rows (diseases, risk factors), family cancers, the treatment plan and
// the items of one Bethesda group of the cytology part.

#include "core/colposcopy/colposcopyvisit.h"

#include <QTableWidget>

namespace tavek {
class LookupModel;
}

namespace tavek::ui {

// The rows of a set with the answer chosen from the row's own answers ("ข้อเลือก").
class AnswerGrid final : public QTableWidget {
    Q_OBJECT
public:
    AnswerGrid(ColposcopyVisit &visit, QString type, QWidget *parent = nullptr);
    void showRows();

private:
    ColposcopyVisit &m_visit;
    QString m_type;
};

// Free rows of two or three texts: family cancers (relationship, cancer kind)
// and the treatment plan (treatment, duration).
class FreeRowsGrid final : public QTableWidget {
    Q_OBJECT
public:
    enum class Kind { Family, Plan };
    FreeRowsGrid(ColposcopyVisit &visit, Kind kind, LookupModel &first, LookupModel *second, QWidget *parent = nullptr);
    void showRows();

private:
    void rowChanged(int row);

    ColposcopyVisit &m_visit;
    Kind m_kind;
    LookupModel &m_first;
    LookupModel *m_second;
    bool m_showing = false;
};

// The items of one group of the cytology part: tick, item, free text.
class CytologyGrid final : public QTableWidget {
    Q_OBJECT
public:
    CytologyGrid(ColposcopyVisit &visit, ColposcopyVisit::CytologyGroup group, QWidget *parent = nullptr);
    void showRows();

private:
    ColposcopyVisit &m_visit;
    ColposcopyVisit::CytologyGroup m_group;
    std::vector<int> m_rows; // the set's row of each grid row
    bool m_showing = false;
};

} // namespace tavek::ui
