/*
 * Joins a date or time editor with an optional tick box in one widget, and converts its value to
 * and from whole numbers. The editor holds the value; the tick state is kept in checked_ beside
 * the box, and the box's toggled handler brings the two together and notifies. The editor is
 * disabled only while the box is shown and not ticked.
 */
#include "host/controls/TKWDATETIMEPICKER.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace otc::controls {

TKWDATETIMEPICKER::TKWDATETIMEPICKER(QWidget* parent, Kind kind)
    : QWidget(parent), box_(new QCheckBox(this)), editor_(new QDateTimeEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(box_);
    row->addWidget(editor_, 1);
    box_->setVisible(false);
    // Done before the signals are connected, so setting up the box and the editor notifies nobody.
    box_->setChecked(true);
    editor_->setDate(QDate::currentDate());
    setFocusProxy(editor_);
    setKind(kind);
    connect(editor_, &QDateTimeEdit::dateTimeChanged, this, &TKWDATETIMEPICKER::changed);
    connect(editor_, &QDateTimeEdit::editingFinished, this, &TKWDATETIMEPICKER::editingFinished);
    connect(box_, &QCheckBox::toggled, this, [this](bool on) {
        if (on == checked_) return;
        // Recorded before the signal goes out, so a receiver that asks for the state gets the new
        // one.
        checked_ = on;
        editor_->setEnabled(on || !showCheckbox_);
        emit checkedChanged(on);
    });
}

void TKWDATETIMEPICKER::setKind(Kind kind) {
    kind_ = kind;
    editor_->setCalendarPopup(kind == dtkDate);
    editor_->setDisplayFormat(kind == dtkDate ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm:ss"));
}

void TKWDATETIMEPICKER::setShowCheckbox(bool on) {
    showCheckbox_ = on;
    box_->setVisible(on);
    editor_->setEnabled(checked_ || !on);
}

void TKWDATETIMEPICKER::setChecked(bool on) {
    if (on == checked_) return;
    box_->setChecked(on);  // the toggled handler records it and notifies
    // The box sends no toggled signal when it already has the wanted state. checked_ then still
    // differs, and is recorded and notified here instead.
    if (box_->isChecked() != checked_) {
        checked_ = on;
        emit checkedChanged(on);
    }
}

QDate TKWDATETIMEPICKER::date() const { return editor_->date(); }
void TKWDATETIMEPICKER::setDate(const QDate& date) {
    // An invalid date is ignored and the editor keeps its value.
    if (date.isValid()) editor_->setDate(date);
}
QTime TKWDATETIMEPICKER::time() const { return editor_->time(); }
void TKWDATETIMEPICKER::setTime(const QTime& time) {
    if (time.isValid()) editor_->setTime(time);
}

int TKWDATETIMEPICKER::dateInt() const {
    const QDate d = date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

bool TKWDATETIMEPICKER::setDateInt(int yyyymmdd) {
    const QDate d(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    // 0 has no valid month or day, so it is refused and the editor is left as it was.
    if (!d.isValid()) return false;
    setDate(d);
    return true;
}

int TKWDATETIMEPICKER::timeInt() const {
    const QTime t = time();
    return t.hour() * 10000 + t.minute() * 100 + t.second();
}

bool TKWDATETIMEPICKER::setTimeInt(int hhmmss) {
    // 93005 splits into 9, 30 and 5, that is 09:30:05; 240000 is refused because hour 24 is not
    // valid.
    const QTime t(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
    if (hhmmss < 0 || !t.isValid()) return false;
    setTime(t);
    return true;
}

void TKWDATETIMEPICKER::setDateRange(const QDate& minimum, const QDate& maximum) {
    editor_->setDateRange(minimum, maximum);
}

void TKWDATETIMEPICKER::reset() {
    // Setting the value again makes the editor drop unfinished input and clamp it to its range.
    const QDateTime value = editor_->dateTime();
    editor_->setDateTime(value);
    editor_->setEnabled(checked_ || !showCheckbox_);
    editor_->update();
}

}  // namespace otc::controls
