#pragma once

#include <QWidget>

class QBoxLayout;

namespace corvel {

/// One numbered section of the settings screen: its title in large capitals over a rule as wide as
/// the title, then its content, 10 px apart.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    /// Room under the title; the rule covers its lowest 1.5 px.
    static constexpr int titlePadding = 6;

    explicit SettingsSection(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    /// Where the content goes, under the title.
    QBoxLayout& content() const { return *m_content; }

private:
    QString m_title;
    QBoxLayout* m_content;
};

} // namespace corvel
