#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace corvel {

class AccentOption;
class Appearance;

/// The accent choices: a row for each preset in order, then the row of a colour of the user's own,
/// three to a line. A preset row makes its preset the accent; the custom row asks for the colour
/// picker. Exactly the row of the accent in use is selected.
class AccentGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 3;
    static constexpr int spacing = 10;

    AccentGrid(Appearance& appearance, std::function<void()> pickCustom, QWidget* parent = nullptr);

    /// The presets' rows in order, then the custom row.
    const std::vector<AccentOption*>& rows() const { return m_rows; }

private:
    void follow();

    Appearance& m_appearance;
    std::vector<AccentOption*> m_rows;
};

} // namespace corvel
