#include "clsS_QL_S.h"

#include "api/PluginFactory.h"

// The library's root object: creates the fairy-lights output's objects for a host.
class TannglanzFactory : public OutputPluginFactoryFor<clsS_QL_S>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "Tannglanz.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "TannglanzFactory.moc"
