#pragma once
// The "รูปถ่าย" page of the VIA window: four photographs, each with its viewer,
// "Load File" and "Clear" (while the screening is added or edited). A chosen
// picture is shown at once and written by the save.

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace tavek {
class ViaScreening;
}

namespace tavek::ui {

class EntryWindow;

class ViaPhotos final : public QWidget {
    Q_OBJECT
public:
    // The file the user picks; tests answer it. Empty: nothing picked.
    using Chooser = std::function<QString(QWidget *parent)>;
    static Chooser setChooser(Chooser chooser);

    ViaPhotos(ViaScreening &screening, EntryWindow &window);
    void showRecord();

    QPushButton *loadButton(int n) const { return m_load.at(size_t(n - 1)); }
    QPushButton *clearButton(int n) const { return m_clear.at(size_t(n - 1)); }
    QLabel *viewer(int n) const { return m_viewer.at(size_t(n - 1)); }
    QLabel *note(int n) const { return m_note.at(size_t(n - 1)); }

private:
    ViaScreening &m_screening;
    EntryWindow &m_window;
    std::array<QLabel *, 4> m_viewer{};
    std::array<QLabel *, 4> m_note{};
    std::array<QPushButton *, 4> m_load{};
    std::array<QPushButton *, 4> m_clear{};
};

} // namespace tavek::ui
