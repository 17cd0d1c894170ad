#pragma once

#include <cstdint>
#include <optional>

#include <QWidget>

class QStackedWidget;

namespace corvel {

class Library;

/// The root view of the window: shows one screen at a time (the sources first, the statistics of
/// one source or of all sources, the settings) and takes libraries and folders dropped on it.
class ContentView : public QWidget {
    Q_OBJECT

public:
    struct Screen {
        enum class Kind { sources, statistics, settings };
        Kind kind = Kind::sources;
        /// The source row of the statistics screen; absent for all sources.
        std::optional<std::int64_t> sourceId;
        friend bool operator==(const Screen&, const Screen&) = default;
    };

    explicit ContentView(Library& library, QWidget* parent = nullptr);

    const Screen& screen() const noexcept { return m_screen; }
    void setScreen(const Screen& screen);

    /// The page shown for a screen kind; its object name is the screen's name.
    QWidget* page(Screen::Kind kind) const;

signals:
    void screenChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Library& m_library;
    Screen m_screen;
    QStackedWidget* m_pages;
};

} // namespace corvel
