#pragma once
// The function keys of the entry windows: a key works only while its button is
// enabled, and Enter moves to the next control.

#include <QKeyEvent>

#include <utility>
#include <vector>

class QPushButton;
class QWidget;

namespace tavek::ui {

class FunctionKeys {
public:
    void bind(int key, QPushButton *button) { m_keys.emplace_back(key, button); }
    // Handles a key press of the window; true when the key was taken.
    bool handle(QWidget *window, QKeyEvent *event) const;

private:
    std::vector<std::pair<int, QPushButton *>> m_keys;
};

} // namespace tavek::ui
