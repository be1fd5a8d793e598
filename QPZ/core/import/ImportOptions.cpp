#include "import/ImportOptions.h"

// Matching against the command-line names is exact and case-sensitive; any other name gives
// nullopt.
std::optional<FitMode> FitModeFromName(const QString &name)
{
    if (name == QLatin1String("fit"))
        return FitMode::Fit;
    if (name == QLatin1String("fill"))
        return FitMode::Fill;
    if (name == QLatin1String("stretch"))
        return FitMode::Stretch;
    return std::nullopt;
}

std::optional<DitherMode> DitherModeFromName(const QString &name)
{
    if (name == QLatin1String("none"))
        return DitherMode::None;
    if (name == QLatin1String("bayer"))
        return DitherMode::Bayer;
    if (name == QLatin1String("floyd"))
        return DitherMode::Floyd;
    return std::nullopt;
}
