#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace corvel {

/// One outside work Corvel is built with, as the acknowledgements credit it.
struct Acknowledgement {
    /// Shown in capitals; also the entry's identity.
    QString name;
    /// What the work does in Corvel.
    QString role;
    QString licence;
    /// The licence or notice text, in full.
    QString text;

    friend bool operator==(const Acknowledgement&, const Acknowledgement&) = default;
};

namespace Acknowledgements {

/// Where the licence texts are kept among the application's resources.
inline const QString resourceFolder = QStringLiteral(":/licences");

/// The text resource `name` + ".txt" in `folder` with blank space trimmed from both ends; empty when
/// it is missing, unreadable or not UTF-8.
QString licenceText(const QString& folder, const QString& name);

/// Every credit in order: the database library, the two display typefaces and the country borders
/// first, then the interface typeface and every library the program links. Texts from `folder`.
std::vector<Acknowledgement> make(const QString& folder);

/// The credits of this build, read once on first use and kept for the life of the process.
const std::vector<Acknowledgement>& all();

} // namespace Acknowledgements

} // namespace corvel
