#pragma once

#include <vector>

#include "settings/Acknowledgement.h"
#include "widgets/AccentBarSheet.h"

class QScrollArea;

namespace corvel {

/// The credits of the outside works Corvel is built with, each with its role, its licence and the
/// licence's full text, in a list that scrolls under a fixed title and Done button. Return, Escape
/// and Done close it. Texts can be selected and copied; a long one scrolls in a box of its own.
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
    void defaultAction() override;
    void cancelAction() override;

private:
    static QWidget* makeList(const std::vector<Acknowledgement>& credits, int textWidth);

    QScrollArea* m_list;
};

} // namespace corvel
