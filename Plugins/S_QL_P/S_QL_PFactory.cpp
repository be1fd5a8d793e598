#include "S_QL_P.h"

#include "api/PluginFactory.h"

// The library's root object: creates the printer-port output's objects for a host.
class S_QL_PFactory : public OutputPluginFactoryFor<S_QL_P>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "Standard_QL_Parallel.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "S_QL_PFactory.moc"
