// qpz-convert [options] INPUT OUTPUT.qlm: makes a movie for the display of a picture, an
// animation, a numbered picture sequence or a video clip.

#include "import/ClipReader.h"
#include "import/ImportSources.h"
#include "import/MovieBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// Every message goes to standard error with a newline added, so only the help asked for with
// --help reaches standard output.
void Print(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stderr);
}

// Reads the options into *options; false with the reason when one is not understood.
bool ReadOptions(const QCommandLineParser &parser, ImportOptions *options, QString *error)
{
    // Accepts the option only when it parses as a number within low..high, both ends included;
    // otherwise it sets the error with the range, e.g. "--start -1" fails because low is 0.
    auto number = [&](const QString &name, double low, double high, double *value) {
        bool ok = false;
        *value = parser.value(name).toDouble(&ok);
        if (ok && *value >= low && *value <= high)
            return true;
        *error = QStringLiteral("--%1 needs a number from %2 to %3").arg(name).arg(low).arg(high);
        return false;
    };
    // Fit and dither are overwritten only when given, so ImportOptions keeps its own defaults
    // otherwise.
    if (parser.isSet(QStringLiteral("fit"))) {
        const auto fit = FitModeFromName(parser.value(QStringLiteral("fit")));
        if (!fit) {
            *error = QStringLiteral("--fit is fit, fill or stretch");
            return false;
        }
        options->Fit = *fit;
    }
    if (parser.isSet(QStringLiteral("dither"))) {
        const auto dither = DitherModeFromName(parser.value(QStringLiteral("dither")));
        if (!dither) {
            *error = QStringLiteral("--dither is none, bayer or floyd");
            return false;
        }
        options->Dither = *dither;
    }
    // Both an absent --threshold and "auto" leave Threshold and AutoThreshold as ImportOptions set
    // them; only a number from 0 to 255 turns the automatic threshold off.
    if (parser.isSet(QStringLiteral("threshold"))
        && parser.value(QStringLiteral("threshold")) != QLatin1String("auto")) {
        bool ok = false;
        options->Threshold = parser.value(QStringLiteral("threshold")).toInt(&ok);
        if (!ok || options->Threshold < 0 || options->Threshold > 255) {
            *error = QStringLiteral("--threshold is a number from 0 to 255, or auto");
            return false;
        }
        options->AutoThreshold = false;
    }
    // Assigned in every case, unlike the options above.
    options->Invert = parser.isSet(QStringLiteral("invert"));
    // 86400 seconds, the upper bound for both --start and --length.
    constexpr double Day = 24 * 3600;
    // The && chain stops at the first bad option, so the error names only that one, checked in the
    // order fps, start, length; options not given keep their defaults.
    return (!parser.isSet(QStringLiteral("fps"))
            || number(QStringLiteral("fps"), 0.01, MaxImportFps, &options->Fps))
        && (!parser.isSet(QStringLiteral("start"))
            || number(QStringLiteral("start"), 0, Day, &options->StartSeconds))
        && (!parser.isSet(QStringLiteral("length"))
            || number(QStringLiteral("length"), 0.001, Day, &options->LengthSeconds));
}

// Progress of a video on standard error, a line that is rewritten at every whole percent.
class ProgressLine
{
public:
    // Redraws only when the whole percent changes: int() truncates, so 0.127 and 0.129 both show
    // 12. A negative fraction draws nothing. Always returns true.
    bool Show(double fraction)
    {
        const int percent = int(fraction * 100);
        if (fraction >= 0 && percent != m_percent) {
            m_percent = percent;
            std::fprintf(stderr, "\r%3d %%", percent);
            std::fflush(stderr);
        }
        return true;
    }
    // Ends the rewritten line only if a percentage was drawn, so the next message starts on a
    // fresh line.
    ~ProgressLine()
    {
        if (m_percent >= 0)
            std::fputc('\n', stderr);
    }

private:
    // -1 means nothing drawn yet, which also makes the first call at 0 % draw.
    int m_percent = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qpz-convert"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a movie for the LED display of a picture, an animation (GIF, WebP), "
                       "a numbered picture sequence (frame_%04d.png) or a video clip."));
    parser.addHelpOption();
    parser.addOptions({
        { QStringLiteral("fit"), QStringLiteral("fit (black bars), fill (cropped) or stretch"),
          QStringLiteral("MODE") },
        { QStringLiteral("threshold"), QStringLiteral("grey level 0..255 that lights, or auto"),
          QStringLiteral("N") },
        { QStringLiteral("dither"), QStringLiteral("none, bayer or floyd"),
          QStringLiteral("MODE") },
        { QStringLiteral("invert"), QStringLiteral("swap lit and dark") },
        { QStringLiteral("fps"), QStringLiteral("frames a second to take (at most 50)"),
          QStringLiteral("N") },
        { QStringLiteral("start"), QStringLiteral("start in the clip, seconds"),
          QStringLiteral("S") },
        { QStringLiteral("length"), QStringLiteral("length to take, seconds"),
          QStringLiteral("S") },
        { QStringLiteral("name"), QStringLiteral("the movie's name"), QStringLiteral("TEXT") },
        { QStringLiteral("force"), QStringLiteral("replace an existing OUTPUT") },
    });
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("picture, animation or video"));
    parser.addPositionalArgument(QStringLiteral("OUTPUT.qlm"),
                                 QStringLiteral("the movie to write"));
    // Exit status 2 is used for command-line mistakes; 1 for inputs or outputs that fail.
    if (!parser.parse(QCoreApplication::arguments())) {
        Print(parser.errorText() + u'\n' + parser.helpText());
        return 2;
    }
    // parse() does not act on --help by itself, so the help is printed here, to standard output,
    // with status 0.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    ImportOptions options;
    QString error;
    const QStringList files = parser.positionalArguments();
    // The suffix check is case-sensitive, so "movie.QLM" is refused.
    if (files.size() != 2)
        error = QStringLiteral("INPUT and OUTPUT.qlm are needed");
    else if (!files[1].endsWith(QLatin1String(".qlm")))
        error = QStringLiteral("OUTPUT must end in .qlm");
    // ReadOptions runs only when the file names were fine, so at most one error is printed,
    // followed by the help.
    if (!error.isEmpty() || !ReadOptions(parser, &options, &error)) {
        Print(error + u'\n' + parser.helpText());
        return 2;
    }
    const QString &input = files[0];
    const QString &output = files[1];
    const bool replace = parser.isSet(QStringLiteral("force"));
    // Checked before reading the input, so a long clip is not decoded only to be refused; the same
    // choice is passed on to SaveMovieAs below.
    if (!replace && QFileInfo::exists(output)) {
        Print(QStringLiteral("%1 exists (--force replaces it)").arg(output));
        return 1;
    }

    // When opening fails, source is null and read stays false, so the error set by OpenImportFile
    // takes the same path as a failed read.
    const std::unique_ptr<FrameSource> source = OpenImportFile(input, options, &error);
    GreyClip clip;
    bool read = false;
    if (source) {
        // Scoped to this block so its closing newline comes before any error message or later
        // output.
        ProgressLine progress;
        read = ReadClip(*source, options.Fit, &clip, &error,
                        [&](double fraction) { return progress.Show(fraction); });
    }
    if (!read) {
        Print(QStringLiteral("%1: %2").arg(input, error));
        return 1;
    }
    const ImportedMovie movie = BuildMovie(clip, options);
    // Without --name, the name is made from the input path by ImportMovieName.
    const QString name = parser.isSet(QStringLiteral("name")) ? parser.value(QStringLiteral("name"))
                                                              : ImportMovieName(input);
    if (!SaveMovieAs(movie, output, name, replace, &error)) {
        Print(error);
        return 1;
    }
    return 0;
}
