#pragma once

#include <vector>

#include "settings/Acknowledgement.h"
#include "widgets/AccentBarSheet.h"

class QScrollArea;

namespace corvel {

class AcknowledgementRow;

/// The credits of the outside works Corvel is built with, each with its role, its licence and the
/// licence's full text, in a list that scrolls under a fixed title and Done button. Return, Escape
/// and Done close it. Texts can be selected and copied; a long one scrolls in a box of its own, by its
/// bar and keys, while the wheel always scrolls the list. The texts out of sight at first are put in
/// once the sheet is on screen, one each turn of the event loop, so that the sheet opens at once.
class AcknowledgementsSheet : public AccentBarSheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 640;
    static constexpr int sheetHeight = 560;
    /// Texts longer than this scroll in a box of `longTextHeight` px instead of showing in full.
    static constexpr qsizetype longTextLength = 6000;
    static constexpr int longTextHeight = 240;

    AcknowledgementsSheet(
        const std::vector<Acknowledgement>& credits, const AccentColors& accent, QWidget* parent = nullptr);

    QScrollArea& list() const { return *m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void defaultAction() override;
    void cancelAction() override;

private:
    QWidget* makeList(const std::vector<Acknowledgement>& credits, int textWidth);
    /// Puts in the texts of the rows the list shows at first.
    void fillTextsInSight();
    /// Puts in the next text still waiting, and asks to be called again while one was.
    void fillNextText();

    QScrollArea* m_list;
    std::vector<AcknowledgementRow*> m_rows;
    bool m_filling = false;
};

} // namespace corvel
