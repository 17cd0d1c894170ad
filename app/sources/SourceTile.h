#pragma once

#include <optional>
#include <string>

#include "library/SourceState.h"
#include "sources/FacedTile.h"

namespace corvel {

/// The tile of the Lightroom library or of one folder: its number, its name and the face of its
/// state, with the buttons that face offers.
class SourceTile : public FacedTile {
    Q_OBJECT

public:
    SourceTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment,
        std::string sourceId, int number, OpenStatistics openStatistics, QWidget* parent = nullptr);

    const std::string& sourceId() const { return m_sourceId; }
    void setNumber(int number);

protected:
    void run(TileCommand command) override;
    void refresh() override;

private:
    std::optional<SourceState> state() const;

    std::string m_sourceId;
    int m_number;
    OpenStatistics m_openStatistics;
};

} // namespace corvel
