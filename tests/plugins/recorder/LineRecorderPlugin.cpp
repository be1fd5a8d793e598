#include "RecorderFactory.h"

// A recorder that also offers the strobe and output-enable test lines, recorded as
// "SetStrobe <0|1>" and "SetOE <0|1>".
class LineRecorder : public Recorder
{
    Q_OBJECT

public:
    using Recorder::Recorder;

    Q_INVOKABLE bool SetStrobe(bool Enable)
    {
        m_calls.append(QStringLiteral("SetStrobe %1").arg(int(Enable)));
        return false;
    }
    Q_INVOKABLE bool SetOE(bool Enable)
    {
        m_calls.append(QStringLiteral("SetOE %1").arg(int(Enable)));
        return false;
    }
};

// LineRecorder.out.so: one recorder class with every test line.
class LineRecorderFactory : public QObject, public OutputPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "LineRecorder.json")
    Q_INTERFACES(OutputPluginFactory)

public:
    QObject *CreatePluginObject(const QString &className) override
    {
        return new LineRecorder(className);
    }
};

#include "LineRecorderPlugin.moc"
