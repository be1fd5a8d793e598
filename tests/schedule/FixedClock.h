#pragma once

#include "schedule/ScheduleClock.h"

// A clock the test sets, in Europe/Berlin unless told otherwise.
class FixedClock : public ScheduleClock
{
public:
    QDateTime Now() const override { return m_now; }
    QTimeZone Zone() const override { return m_zone; }
    // A wall-clock time in the zone ("2026-12-15 12:00"; a time that happens twice is its
    // first happening), or an instant given in UTC ("2026-10-25 01:30Z").
    void Set(const QString &text) { m_now = At(text, m_zone); }

    static QDateTime At(const QString &text, const QTimeZone &zone)
    {
        if (text.endsWith(u'Z')) {
            QDateTime utc
                = QDateTime::fromString(text.chopped(1), QStringLiteral("yyyy-MM-dd HH:mm"));
            utc.setTimeZone(QTimeZone::utc());
            return utc;
        }
        const QDateTime wall = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
        return QDateTime(wall.date(), wall.time(), zone);
    }

private:
    QTimeZone m_zone { "Europe/Berlin" };
    QDateTime m_now;
};
