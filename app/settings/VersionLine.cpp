#include "settings/VersionLine.h"

// Made by the build: the number this build was given, or counted from its git checkout.
#include "BuildNumber.h"

namespace corvel::VersionLine {

namespace {

QString orUnknown(const std::optional<QString>& part)
{
    return part && !part->isEmpty() ? *part : QStringLiteral("?");
}

} // namespace

QString text(const std::optional<QString>& version, const std::optional<QString>& build)
{
    return QStringLiteral("Version ") + orUnknown(version) + QStringLiteral(" (") + orUnknown(build)
           + QStringLiteral(") · Direct download");
}

QString text()
{
    return text(QStringLiteral(CORVEL_VERSION), QStringLiteral(CORVEL_BUILD_NUMBER));
}

} // namespace corvel::VersionLine
