#include "remote/mpris/MprisRootAdaptor.h"

#include "log/UserMessages.h"

MprisRootAdaptor::MprisRootAdaptor(QObject *object, std::function<void()> raise)
    : QDBusAbstractAdaptor(object), m_raise(std::move(raise))
{ }

QString MprisRootAdaptor::Identity() const
{
    return AppTitle;
}

void MprisRootAdaptor::Raise()
{
    if (m_raise)
        m_raise();
}
