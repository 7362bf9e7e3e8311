#pragma once
// The function keys of the windows: a key works only while its button is
// enabled, and Enter moves to the next field.

#include <QKeyEvent>
#include <QPointer>

#include <utility>
#include <vector>

class QPushButton;
class QWidget;

namespace tavek::ui {

// A control with this property set true keeps its Enter (a list where Enter
// chooses the row).
inline constexpr const char *kKeepsEnter = "keepsEnter";

class FunctionKeys {
public:
    FunctionKeys() = default;
    FunctionKeys(const FunctionKeys &) = delete;
    FunctionKeys &operator=(const FunctionKeys &) = delete;
    ~FunctionKeys();

    // A function key's button shows the key in its caption ("F4:เก็บข้อมูล"),
    // added in front where the caption does not name it yet.
    void bind(int key, QPushButton *button);

    // Lets these keys see every key press meant for a control of the window before
    // the control does, so that a bound key wins over the control's own use of it
    // (F4 over a combo box's list) and Enter moves on instead of pressing a button.
    // Multi-line texts and controls marked kKeepsEnter keep their Enter; an open drop-down list keeps every key.
    void install(QWidget *window);

    // Handles a key press of the window; true when the key was taken.
    bool handle(QWidget *window, QKeyEvent *event) const;

private:
    std::vector<std::pair<int, QPushButton *>> m_keys;
    QPointer<QObject> m_filter;
};

} // namespace tavek::ui
