/*
 * Gives the player's name and desktop entry from fixed strings, and raises the window through the
 * callback it was given, if there is one.
 */
#include "mpris/MprisRootAdaptor.h"

#include "log/UserMessages.h"

MprisRootAdaptor::MprisRootAdaptor(QObject *object, std::function<void()> raise)
    : QDBusAbstractAdaptor(object), m_raise(std::move(raise))
{ }

QString MprisRootAdaptor::Identity() const
{
    return AppTitle;
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return DesktopEntryName;
}

void MprisRootAdaptor::Raise()
{
    if (m_raise)
        m_raise();
}
