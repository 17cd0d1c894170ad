#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "sources/TileFace.h"

namespace corvel {

class TileEnvironment;

/// A tile's button rows as one widget: rows stacked 8 apart, the buttons of a row side by side
/// 8 apart, sharing the row's width. Each button runs its command through `run`.
class TileButtonRows : public QWidget {
    Q_OBJECT

public:
    using Run = std::function<void(TileCommand)>;

    TileButtonRows(const std::vector<std::vector<TileFaceButton>>& rows, TileEnvironment& environment, Run run,
        QWidget* parent = nullptr);
};

} // namespace corvel
