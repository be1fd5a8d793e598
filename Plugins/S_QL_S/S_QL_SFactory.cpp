#include "clsS_QL_S.h"

#include "api/PluginFactory.h"

// The library's root object: creates the serial-port output's objects for a host.
class S_QL_SFactory : public OutputPluginFactoryFor<clsS_QL_S>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "Standard_QL_Seriell.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "S_QL_SFactory.moc"
