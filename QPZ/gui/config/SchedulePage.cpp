/*
 * Builds the schedule tab: a switch, a choice for what plays outside the rules, a weekly rule
 * table, a special-days table whose cells are editor widgets, and a preview label. Load reads the
 * plan from the settings store and adds one table row per rule. PlanFromControls reads the rows
 * back through RuleInRow and merges special rows with equal dates into one range. It then passes
 * the plan through the JSON parser, which drops rules that cannot run and names them. ShowPreview
 * runs once a second and after Load, and Save writes only a plan that differs from the stored one.
 */
#include "gui/config/SchedulePage.h"

#include "config/SettingsStore.h"
#include "line/RemoteCommands.h"
#include "log/UserMessages.h"
#include "schedule/ScheduleJson.h"
#include "schedule/ScheduleKeeper.h"
#include "schedule/ScheduleStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// RuleInRow treats a chosen text equal to this caption as a dark rule rather than as a playlist
// name.
const QString DarkCaption = QStringLiteral("dunkel");

// Seven toggle buttons, Monday first.
class DayToggles : public QWidget
{
public:
    // Bit n of days belongs to button n. For example, 0x1f checks the first five buttons, Monday
    // to Friday.
    DayToggles(ScheduleDays days, QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        // A chosen day must stand out at a glance in every style.
        setStyleSheet(QStringLiteral("QToolButton:checked { background: palette(highlight); "
                                     "color: palette(highlighted-text); }"));
        for (int day = 0; day < 7; ++day) {
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("cmdDay") + ScheduleDayNames()[day]);
            button->setText(ScheduleDayNames()[day]);
            button->setCheckable(true);
            // For days 0x05, only buttons 0 and 2 start checked.
            button->setChecked(days & (1u << day));
            layout->addWidget(button);
            m_buttons[day] = button;
        }
    }
    // Rebuilds the mask from the buttons. With no button checked the result is 0.
    ScheduleDays Days() const
    {
        ScheduleDays days = 0;
        for (int day = 0; day < 7; ++day)
            if (m_buttons[day]->isChecked())
                days |= ScheduleDays(1u << day);
        return days;
    }
    // The day must lie in 0..6, because the index is not checked.
    QToolButton *Button(int day) const { return m_buttons[day]; }

private:
    // Filled by the constructor. The buttons are Qt children of this widget.
    QToolButton *m_buttons[7] = {};
};

QTimeEdit *TimeField(const QTime &time, QWidget *parent)
{
    // An invalid time shows as 00:00, so the field always holds a time.
    auto *field = new QTimeEdit(time.isValid() ? time : QTime(0, 0), parent);
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    return field;
}

QDateEdit *DateField(const QDate &date, QWidget *parent)
{
    // An invalid date shows as today.
    auto *field = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return field;
}

QTableWidget *Table(const QString &name, const QStringList &headings, QWidget *parent)
{
    // Starts with no rows. AddRuleRow and AddSpecialRow append rows one by one.
    auto *table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headings);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    // Whole-row selection makes currentRow the row that "Entfernen" removes.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

// "Neu" and "Entfernen" under a table; removing takes the selected row.
QHBoxLayout *RowButtons(const QString &name, QTableWidget *table, const std::function<void()> &add,
                        QWidget *parent)
{
    auto *addButton = new QPushButton(QStringLiteral("Neu"), parent);
    addButton->setObjectName(QStringLiteral("cmdAdd") + name);
    auto *removeButton = new QPushButton(QStringLiteral("Entfernen"), parent);
    removeButton->setObjectName(QStringLiteral("cmdRemove") + name);
    // The add callback runs with parent as context, so the connection ends when parent is
    // destroyed.
    QObject::connect(addButton, &QPushButton::clicked, parent, add);
    QObject::connect(removeButton, &QPushButton::clicked, table, [table] {
        // With no current row, currentRow is -1 and nothing is removed.
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    // The layout has no parent here; the caller's addLayout takes it over.
    auto *layout = new QHBoxLayout;
    layout->addWidget(addButton);
    layout->addWidget(removeButton);
    layout->addStretch(1);
    return layout;
}

// The rule in the columns from first on: days (when withDays), from, to, what.
ScheduleRule RuleInRow(const QTableWidget *table, int row, int first, bool withDays)
{
    // The casts are unchecked, so the columns must hold the widgets that AddRuleRow and
    // AddSpecialRow put there.
    ScheduleRule rule;
    rule.Days = withDays ? static_cast<DayToggles *>(table->cellWidget(row, first))->Days()
                         : AllScheduleDays;
    // In the weekly table (first 0, with days) the times are in columns 1 and 2 and the choice in
    // 3. In the special table (first 2, no days) the times are in 2 and 3 and the choice in 4.
    const int times = withDays ? first + 1 : first;
    rule.From = static_cast<QTimeEdit *>(table->cellWidget(row, times))->time();
    rule.To = static_cast<QTimeEdit *>(table->cellWidget(row, times + 1))->time();
    const QString what = static_cast<QComboBox *>(table->cellWidget(row, times + 2))->currentText();
    // The combo box is editable, so typed text counts too. A dark rule carries an empty playlist,
    // and a playlist name is trimmed of spaces.
    rule.Dark = what == DarkCaption;
    rule.Playlist = rule.Dark ? QString() : what.trimmed();
    return rule;
}

} // namespace

SchedulePage::SchedulePage(QWidget *parent) : ConfigPage(parent)
{
    // The choice list holds the *.qpp files of the program folder, sorted by name, without the
    // extension: "Abend.qpp" becomes "Abend". It is read only once, when the page is built.
    for (const QString &file :
         QDir(ProgramFolder()).entryList({ QStringLiteral("*.qpp") }, QDir::Files, QDir::Name))
        m_playlists << file.chopped(4);

    m_chkEnabled = MakeCheckBox(QStringLiteral("chkScheduleEnabled"),
                                QStringLiteral("Nach Zeitplan abspielen"), this);
    m_cboOutside = new QComboBox(this);
    m_cboOutside->setObjectName(QStringLiteral("cboScheduleOutside"));
    // Index 1 means dark. Load and PlanFromControls map OutsideDark to and from this index.
    m_cboOutside->addItems(
        { QStringLiteral("die letzte Playlist spielen"), QStringLiteral("dunkel bleiben") });
    auto *form = new QFormLayout;
    form->addRow(QString(), m_chkEnabled);
    form->addRow(QStringLiteral("Außerhalb der Regeln:"), m_cboOutside);

    auto *weekly = new QGroupBox(QStringLiteral("Wochenplan"), this);
    m_tblRules = Table(QStringLiteral("tblScheduleRules"),
                       { QStringLiteral("Tage"), QStringLiteral("Von"), QStringLiteral("Bis"),
                         QStringLiteral("Playlist") },
                       weekly);
    auto *weeklyLayout = new QVBoxLayout(weekly);
    weeklyLayout->addWidget(m_tblRules);
    weeklyLayout->addLayout(RowButtons(
        QStringLiteral("Rule"), m_tblRules,
        [this] {
            // A new weekly row covers Monday to Friday (0x1f) from 08:00 to 18:00 with the first
            // playlist. With no playlists, value(0) gives an empty text.
            AddRuleRow({ 0x1f, QTime(8, 0), QTime(18, 0), false, m_playlists.value(0) });
        },
        weekly));

    auto *special = new QGroupBox(QStringLiteral("Sondertage (statt des Wochenplans)"), this);
    m_tblSpecial
        = Table(QStringLiteral("tblScheduleSpecial"),
                { QStringLiteral("Ab Datum"), QStringLiteral("Bis Datum"), QStringLiteral("Von"),
                  QStringLiteral("Bis"), QStringLiteral("Playlist") },
                special);
    auto *specialLayout = new QVBoxLayout(special);
    specialLayout->addWidget(m_tblSpecial);
    specialLayout->addLayout(RowButtons(
        QStringLiteral("Special"), m_tblSpecial,
        [this] {
            // A new special row covers today only, all day from 10:00 to 22:00.
            AddSpecialRow(
                QDate::currentDate(), QDate::currentDate(),
                { AllScheduleDays, QTime(10, 0), QTime(22, 0), false, m_playlists.value(0) });
        },
        special));

    m_lblPreview = new QLabel(this);
    m_lblPreview->setObjectName(QStringLiteral("lblSchedulePreview"));
    m_lblPreview->setWordWrap(true);
    // The timer is a child of the page. Each second it rebuilds the preview, so the preview
    // follows both the clock and the edits.
    auto *previewTimer = new QTimer(this);
    connect(previewTimer, &QTimer::timeout, this, &SchedulePage::ShowPreview);
    previewTimer->start(1000);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(weekly, 1);
    layout->addWidget(special, 1);
    layout->addWidget(m_lblPreview);
}

// The box is editable and its current text is set directly, so a playlist name missing from the
// folder still shows as stored.
QComboBox *SchedulePage::WhatBox(const ScheduleRule &rule)
{
    auto *box = new QComboBox(this);
    box->setEditable(true);
    box->addItems(m_playlists);
    box->addItem(DarkCaption);
    box->setCurrentText(rule.Dark ? DarkCaption : rule.Playlist);
    return box;
}

void SchedulePage::AddRuleRow(const ScheduleRule &rule)
{
    // Rows are appended, so the table order matches the plan order that PlanFromControls reads
    // back.
    const int row = m_tblRules->rowCount();
    m_tblRules->insertRow(row);
    m_tblRules->setCellWidget(row, 0, new DayToggles(rule.Days, m_tblRules));
    m_tblRules->setCellWidget(row, 1, TimeField(rule.From, m_tblRules));
    m_tblRules->setCellWidget(row, 2, TimeField(rule.To, m_tblRules));
    m_tblRules->setCellWidget(row, 3, WhatBox(rule));
}

// Each special row holds one rule. A range with several rules becomes several rows with the same
// dates.
void SchedulePage::AddSpecialRow(const QDate &from, const QDate &to, const ScheduleRule &rule)
{
    const int row = m_tblSpecial->rowCount();
    m_tblSpecial->insertRow(row);
    m_tblSpecial->setCellWidget(row, 0, DateField(from, m_tblSpecial));
    m_tblSpecial->setCellWidget(row, 1, DateField(to, m_tblSpecial));
    m_tblSpecial->setCellWidget(row, 2, TimeField(rule.From, m_tblSpecial));
    m_tblSpecial->setCellWidget(row, 3, TimeField(rule.To, m_tblSpecial));
    m_tblSpecial->setCellWidget(row, 4, WhatBox(rule));
}

void SchedulePage::Load(const ConfigRecord &)
{
    // The plan comes from the settings store, not from the configuration record passed in.
    const SchedulePlan plan = LoadSchedule(SettingsStore(AppTitle)).Plan;
    m_chkEnabled->setChecked(plan.Enabled);
    m_cboOutside->setCurrentIndex(plan.OutsideDark ? 1 : 0);
    // Clearing first lets a repeated Load refill the table without duplicating rows.
    m_tblRules->setRowCount(0);
    for (const ScheduleRule &rule : plan.Rules)
        AddRuleRow(rule);
    m_tblSpecial->setRowCount(0);
    // A range from 24.12 to 26.12 with two rules gives two rows, both with those dates.
    for (const ScheduleSpecialDays &days : plan.Special)
        for (const ScheduleRule &rule : days.Rules)
            AddSpecialRow(days.From, days.To, rule);
    // Shows the loaded plan at once instead of after the next timer tick.
    ShowPreview();
}

// problems must not be null, because each problem text is appended through it.
SchedulePlan SchedulePage::PlanFromControls(QStringList *problems) const
{
    SchedulePlan plan;
    plan.Enabled = m_chkEnabled->isChecked();
    plan.OutsideDark = m_cboOutside->currentIndex() == 1;
    for (int row = 0; row < m_tblRules->rowCount(); ++row)
        plan.Rules << RuleInRow(m_tblRules, row, 0, true);
    for (int row = 0; row < m_tblSpecial->rowCount(); ++row) {
        const QDate from = static_cast<QDateEdit *>(m_tblSpecial->cellWidget(row, 0))->date();
        const QDate to = static_cast<QDateEdit *>(m_tblSpecial->cellWidget(row, 1))->date();
        const ScheduleRule rule = RuleInRow(m_tblSpecial, row, 2, false);
        // Only an exact match of both dates merges rows. Two rows from 24.12 to 26.12 share one
        // range, while a row from 24.12 to 25.12 starts another. Ranges keep the order of their
        // first row.
        auto same = std::find_if(
            plan.Special.begin(), plan.Special.end(),
            [&](const ScheduleSpecialDays &days) { return days.From == from && days.To == to; });
        if (same == plan.Special.end())
            plan.Special << ScheduleSpecialDays { from, to, { rule } };
        else
            same->Rules << rule;
    }
    // Checked as the web remote's plans are: what cannot run is named and left out.
    const ScheduleParse parse = ParseScheduleJson(ScheduleToJson(plan), [](const QString &name) {
        // A playlist counts as runnable when RemotePlaylistPath finds a path for its name.
        return !RemotePlaylistPath(name).isEmpty();
    });
    // The returned plan is the parsed one, so rules with problems are left out of it.
    for (const ScheduleProblem &problem : parse.Problems)
        *problems << problem.Text;
    return parse.Plan;
}

void SchedulePage::ShowPreview()
{
    QStringList problems;
    // The problem texts gathered here are appended under the preview.
    SchedulePlan plan = PlanFromControls(&problems);
    // The preview shows the rules even while the schedule is switched off.
    plan.Enabled = true;
    // A fresh keeper on the system clock is built each time. Check evaluates the plan before
    // PreviewText reads the result.
    const SystemScheduleClock clock;
    ScheduleKeeper keeper(clock);
    keeper.SetPlan(plan);
    keeper.Check();
    QString text = keeper.PreviewText();
    if (!problems.isEmpty())
        text += QStringLiteral("\n") + problems.join(u'\n');
    m_lblPreview->setText(text);
}

void SchedulePage::Save(ConfigRecord &) const
{
    // The problem texts are dropped here. Only the filtered plan is stored.
    QStringList problems;
    const SchedulePlan plan = PlanFromControls(&problems);
    SettingsStore store(AppTitle);
    // An unchanged plan leaves a hand-edited section as it is.
    if (plan != LoadSchedule(store).Plan)
        SaveSchedule(store, plan);
}
