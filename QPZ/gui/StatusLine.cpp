#include "gui/StatusLine.h"

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblStatus"));
    setTextFormat(Qt::PlainText);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { ShowMessage(QString(), 0); });
}

void StatusLine::ShowMessage(const QString &text, int timeoutMs)
{
    m_message = text;
    setToolTip(text);
    Elide();
    if (timeoutMs > 0)
        m_timeout.start(timeoutMs);
    else
        m_timeout.stop();
}

QSize StatusLine::minimumSizeHint() const
{
    // Any width will do: the text is elided to it, so the label never pushes the window wider.
    return { 0, QLabel::minimumSizeHint().height() };
}

void StatusLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void StatusLine::Elide()
{
    setText(fontMetrics().elidedText(m_message, Qt::ElideRight, contentsRect().width()));
}
