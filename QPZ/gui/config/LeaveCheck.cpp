/*
 * Checks a line edit when the focus leaves it. CheckOnLeave attaches a LeaveFilter, whose QObject
 * parent is the field so it is deleted with it. The filter watches the field's focus-out events
 * and runs the given check on the field's text. When the check fails, the filter queues a
 * zero-delay timer that gives the focus back and selects the text. CheckPortOnLeave supplies a
 * check that shows PortTextProblem's message and fails whenever that message is non-empty.
 */
#include "gui/config/LeaveCheck.h"

#include "log/UserMessages.h"
#include "shell/SettingsChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class LeaveFilter : public QObject
{
public:
    LeaveFilter(QLineEdit *field, std::function<bool(const QString &)> check)
        : QObject(field), m_field(field), m_check(std::move(check))
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_checking drops the focus-out caused by the check's own message box, so the check does
        // not run again while its message is showing.
        if (watched != m_field || event->type() != QEvent::FocusOut || m_checking)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing the focus to another window or to a popup is not a move within the dialog, so it
        // passes unchecked.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // By now the application's focus widget is the control the focus moves to.
        const QWidget *next = QApplication::focusWidget();
        if (next && next->objectName() == QLatin1String("cmdCancel"))
            return false;
        m_checking = true; // the message box takes the focus too
        const bool passed = m_check(m_field->text());
        m_checking = false;
        if (!passed) {
            // Taken back once the focus change under way has finished.
            QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
                // The QPointer makes the queued call do nothing if the field is destroyed before
                // the timer fires.
                if (field) {
                    field->setFocus(Qt::OtherFocusReason);
                    field->selectAll();
                }
            });
        }
        // The event is never consumed: the focus always moves first, and a failed check only
        // reclaims it afterwards.
        return false;
    }

private:
    QLineEdit *m_field;
    std::function<bool(const QString &)> m_check;
    bool m_checking = false;
};

} // namespace

void CheckOnLeave(QLineEdit *field, std::function<bool(const QString &)> check)
{
    field->installEventFilter(new LeaveFilter(field, std::move(check)));
}

void CheckPortOnLeave(QLineEdit *field)
{
    CheckOnLeave(field, [](const QString &text) {
        const QString problem = PortTextProblem(text);
        if (problem.isEmpty())
            return true;
        ShowMessage(MessageIcon::Exclamation, problem);
        return false;
    });
}
