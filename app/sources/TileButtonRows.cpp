/*
 * Turns the button descriptions of a tile face into nested layouts of real buttons, a column of
 * rows. Each button carries its own copy of `run` and of its command, so `rows` need not outlive
 * the constructor.
 */
#include "sources/TileButtonRows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Observe.h"
#include "sources/TileEnvironment.h"
#include "widgets/TextFit.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int spacing = 8;

} // namespace

TileButtonRows::TileButtonRows(
    const std::vector<std::vector<TileFaceButton>>& rows, TileEnvironment& environment, Run run, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (const std::vector<TileFaceButton>& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(spacing);
        for (const TileFaceButton& face : row) {
            auto* button = new TileButton(
                face.title, face.style, face.arrow, [run, command = face.command] { run(command); }, this);
            // Set once for the present and observed for later changes; the environment is captured
            // by reference and has to outlive the buttons.
            button->setAccent(environment.accent());
            observe(button, &environment, {&TileEnvironment::accentChanged},
                [button, &environment] { button->setAccent(environment.accent()); });
            if (!face.identifier.isEmpty()) {
                button->setObjectName(face.identifier);
            }
            if (!face.tooltip.isEmpty()) {
                button->setToolTip(TextFit::plainToolTip(face.tooltip));
            }
            // Equal stretch: two buttons in a row 180 wide get (180 - 8) / 2 = 86 each, unless one
            // needs more.
            line->addWidget(button, 1);
        }
        column->addLayout(line);
    }
}

} // namespace corvel
