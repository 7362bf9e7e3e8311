#pragma once
// Thai captions for the windows Qt makes itself: file dialogs, the buttons of
// standard button boxes and input dialogs, the print preview's tools and the
// edit menu of text fields. Debian ships no Thai translation of Qt, so the
// program carries its own for what its users meet.

#include <QTranslator>

namespace tavek::ui {

class StandardCaptions final : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace tavek::ui
