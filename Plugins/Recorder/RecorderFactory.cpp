#include "clsRecorder.h"

#include "api/PluginFactory.h"

// The library's root object: creates the recorder's objects for a host.
class RecorderFactory : public OutputPluginFactoryFor<clsRecorder>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "Recorder.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "RecorderFactory.moc"
