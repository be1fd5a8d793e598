#pragma once

#include <QLabel>
#include <QTimer>

// The main window's passing news: one line that is cut at the width it is given with "…" (the
// whole text is its tool tip) and cleared again after a while. It stands left of the status
// bar's permanent widgets, so that a long message never runs into them.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    void ShowMessage(const QString &text, int timeoutMs);
    // The whole message, as given.
    QString Message() const { return m_message; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Elide();

    QString m_message;
    QTimer m_timeout;
};
