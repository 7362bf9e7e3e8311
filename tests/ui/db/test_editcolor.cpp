/*
 * Checks that SetEditColor leaves a line edit's base colour grey unless it is editing, enabled and
 * writable, and that a combo box's button colour is grey when not editing and changes when
 * editing.
 */
#include "ui/db/editcolor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

#include <gtest/gtest.h>

using namespace tavek::ui;

TEST(EditColor, WindowColourOnlyWhileEditingAWritableEnabledControl)
{
    const QColor grey(230, 230, 230);
    struct Case {
        bool editing, enabled, readOnly;
        bool live;
    };
    // Only the first case has editing, enabled and writable all true, so it alone expects a base
    // other than grey.
    const Case cases[] = {{true, true, false, true},
                          {false, true, false, false},
                          {true, false, false, false},
                          {true, true, true, false}};
    for (const Case &c : cases) {
        QLineEdit edit;
        edit.setEnabled(c.enabled);
        edit.setReadOnly(c.readOnly);
        SetEditColor(&edit, c.editing);
        const QColor base = edit.palette().color(QPalette::Base);
        EXPECT_EQ(base == grey, !c.live) << c.editing << c.enabled << c.readOnly;
    }
    QComboBox combo;
    SetEditColor(&combo, false);
    EXPECT_EQ(combo.palette().color(QPalette::Button), grey);
    SetEditColor(&combo, true);
    EXPECT_NE(combo.palette().color(QPalette::Button), grey);
}
