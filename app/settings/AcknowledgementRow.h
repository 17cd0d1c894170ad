#pragma once

#include <QWidget>

#include "settings/Acknowledgement.h"

namespace corvel {

/// One credit of the acknowledgements: the heading line (the name in capitals, its role and licence
/// at the trailing end, a rule under them), then the text, selectable. The text waits for
/// `fillText`: laying out every licence takes longer than opening the sheet may.
class AcknowledgementRow : public QWidget {
    Q_OBJECT

public:
    /// `textWidth` is the width the text is laid out at: the sheet is fixed, and a wrapped text that
    /// may take any width is laid out again at every width a layout tries.
    AcknowledgementRow(const Acknowledgement& credit, qsizetype longTextLength, int longTextHeight, int textWidth,
        QWidget* parent = nullptr);

    /// The widget that shows the text: a label, or a scrolling box for a long text.
    QWidget* textView() const { return m_text; }

    /// Puts the text, kept back until now, into its view; only the first call does anything.
    void fillText();
    bool isFilled() const { return m_filled; }

private:
    QWidget* m_text;
    QString m_pending;
    bool m_filled = false;
};

} // namespace corvel
