#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <functional>

#include "appearance/AccentColors.h"
#include "saved/SavedListPanel.h"

namespace corvel {

class Popover;
class SavedList;
class SavedViewList;
class StatisticsModel;

/// The "Saved" button at the end of the statistic strip, with the number of saved views. It opens
/// the saved-view list under it for as long as the model's saved-list flag is set; from there the
/// user opens a view, removes one, or saves what is on screen.
class SavedPicker : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    /// Between closing the list and opening the save sheet, so the sheet comes after the list went.
    static constexpr int sheetDelayMs = 200;

    /// `openSheet` opens the save sheet; it runs `sheetDelayMs` after a save starts, unless
    /// `screen` has gone by then.
    SavedPicker(StatisticsModel& model, SavedViewList& list, const AccentColors& accent,
        std::function<void()> openSheet, QWidget& screen, QWidget* parent = nullptr);

    /// "Saved", or "Saved · " and the number of saved views.
    QString label() const;
    /// The open list, while it is open.
    SavedList* panel() const;
    /// What the list asks of the screen: whether a save can start, which view is on screen, and
    /// opening a view or starting a save, each of which closes the list.
    SavedListPanel::Host listHost();

    void setAccent(const AccentColors& accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void countChanged();
    void startSave();

    StatisticsModel& m_model;
    SavedViewList& m_list;
    AccentColors m_accent;
    std::function<void()> m_openSheet;
    QWidget& m_screen;
    QPointer<Popover> m_popover;
    QPointer<SavedList> m_panel;
};

} // namespace corvel
