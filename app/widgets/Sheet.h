#pragma once

#include <QDialog>

namespace corvel {

/// The base of Corvel's sheets: a window-modal dialog of a fixed width whose height follows its
/// content, on the dark background. It is only ever opened with `open()`, its result delivered by
/// signal. Its buttons are reached with Tab and pressed with Space or Return, as in any dialog; with
/// no button focused, Return runs its default action. Escape runs its cancel action, and closing the
/// window counts as Escape. It opens with no control marked, unless a sheet focuses one of its own.
class Sheet : public QDialog {
    Q_OBJECT

public:
    explicit Sheet(int width, QWidget* parent = nullptr);

protected:
    /// What Return does; nothing unless a sheet says so.
    virtual void defaultAction() { }
    /// What Escape and closing the window do: closing the sheet unless a sheet says otherwise.
    virtual void cancelAction();

    /// Fixes the sheet at its width and at the height its layout needs for that width; called once
    /// the content is in place, and again when it changes.
    void fitHeight();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    using QDialog::exec;

    int m_width;
};

} // namespace corvel
