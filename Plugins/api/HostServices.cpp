/*
 * Routes message, debug and status calls through a table of function pointers that the first
 * claimer stores on the application object as a property; every copy of these routines looks the
 * table up on each call and falls back on its own.
 */
#include "HostServices.h"

#include "log/DebugLog.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

struct HostServiceTable
{
    int Version;
    void (*ShowMessage)(MessageIcon, const QString &, const QString &);
    void (*DebugLog)(const QString &);
    void (*ReportStatus)(const QString &);
};

constexpr int TableVersion = 1;
constexpr char ClaimProperty[] = "qpzHostServices";

const HostServiceTable OwnTable = { TableVersion, &ShowMessage, &DebugLog, &ReportStatus };

const HostServiceTable &Services()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return OwnTable;
    const QVariant claim = app->property(ClaimProperty);
    const auto *table = reinterpret_cast<const HostServiceTable *>(claim.value<quintptr>());
    // No claim, or a table of another version, means this copy's own routines are used.
    return table && table->Version == TableVersion ? *table : OwnTable;
}

} // namespace

void ClaimHostServices()
{
    QCoreApplication *app = QCoreApplication::instance();
    // An existing claim is kept, so the first caller stays the owner.
    if (app && !app->property(ClaimProperty).isValid())
        app->setProperty(ClaimProperty, QVariant::fromValue(quintptr(&OwnTable)));
}

void HostShowMessage(MessageIcon icon, const QString &text, const QString &caption)
{
    Services().ShowMessage(icon, text, caption);
}

void HostDebugLog(const QString &line)
{
    Services().DebugLog(line);
}

void HostReportStatus(const QString &text)
{
    Services().ReportStatus(text);
}

void HostReportOutputProblem(bool outputActive, const QString &text)
{
    if (outputActive)
        HostReportStatus(text);
    else
        HostDebugLog(text);
}
