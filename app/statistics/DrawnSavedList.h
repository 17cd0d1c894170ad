#pragma once

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

namespace corvel {

class SavedList;
class SavedPicker;
class SavedViewList;
class StatisticsModel;

/// The saved-view list drawn open over the statistics screen, for a host that renders the screen
/// as if the user had opened the list: the panel alone at its own size, outlined and casting a
/// shadow, with its trailing edge under the "Saved" button's and its top just below the button.
/// It is a picture: the pointer, the focus and the keys pass it by.
class DrawnSavedList : public QWidget {
    Q_OBJECT

public:
    /// From the button's trailing edge back to the panel's leading edge.
    static constexpr int leadingOffset = 420;
    /// From the button's bottom edge down to the panel's top.
    static constexpr int gap = 8;
    static constexpr int outlineWidth = 1;
    static constexpr int shadowRadius = 8;
    static constexpr double shadowOpacity = 0.33;

    /// Lies over `screen`, which holds `picker`; draws row `hovered` as under the pointer.
    DrawnSavedList(StatisticsModel& model, SavedViewList& list, SavedPicker& picker, std::optional<std::string> hovered,
        QWidget& screen);

    SavedList& list() const { return *m_list; }
    /// The bounds of the "Saved" button in the screen, which place the panel.
    QRect savedButtonBounds() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// The panel and its outline, within the reach of the shadow.
    QRect outlined() const;
    void place();

    SavedPicker& m_picker;
    SavedList* m_list;
    QImage m_shadow;
};

} // namespace corvel
