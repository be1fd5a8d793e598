#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT are how a desktop session, a service manager or a terminal ends a
// program. They are turned into an ordinary event of the GUI thread, so that the player goes
// down through its normal shutdown (configuration saved, display dark) instead of dying.
// One object at a time; destroying it restores the default handling.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the signals from now on, before any event loop exists: they are kept until an
    // object is there to report them. The program calls this first thing.
    static void CatchFromNow();

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Reports the signals caught so far at once, without waiting for the event loop.
    void ReportPending();

signals:
    void TerminationRequested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};
