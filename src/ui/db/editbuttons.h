#pragma once
// The bar of a list editor: F1 add, F2 edit, F3 delete, F4 save, F5 cancel and
// F10 close, each key bound to its button; browsing enables the first three
// and close, adding or editing enables save and cancel.

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tavek::ui {

class FunctionKeys;

enum EditButton { EditAdd, EditEdit, EditDelete, EditSave, EditCancel, EditClose, EditButtonCount };
using EditButtonArray = QPushButton *[EditButtonCount];

// Creates the buttons with their captions and binds their keys.
QHBoxLayout *createEditButtons(EditButtonArray &buttons, FunctionKeys &keys);
void showEditButtons(const EditButtonArray &buttons, bool editing, bool hasRow);
// Closing a list editor while a row is added or edited asks first; true when the
// window may close (the typed row then given up by the caller).
bool mayCloseEditor(QWidget *window, bool editing);

} // namespace tavek::ui
