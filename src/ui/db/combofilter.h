#pragma once
// Type-to-filter for a pick list: the box becomes editable, typing offers the
// entries whose shown text holds what was typed (anywhere, any case), and
// leaving the box with a whole entry's text chooses it (as a pick, activated),
// with text that names no entry brings back the chosen one.

class QComboBox;

namespace tavek::ui {

void enableTypeToFilter(QComboBox *box);

} // namespace tavek::ui
