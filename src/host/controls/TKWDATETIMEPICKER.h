#pragma once
// The host's date (or time) picker: an optional tick box in front of the
// editor. A picker with a tick box counts only when it is ticked; without a
// visible tick box it still keeps a ticked state that callers may clear.

#include <QDate>
#include <QTime>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

namespace otc::controls {

class TKWDATETIMEPICKER : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TKWDATETIMEPICKER")
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(bool showCheckbox READ showCheckbox WRITE setShowCheckbox)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY changed)
    Q_PROPERTY(QString conditionKey READ conditionKey WRITE setConditionKey)

  public:
    enum Kind { dtkDate, dtkTime };
    Q_ENUM(Kind)

    explicit TKWDATETIMEPICKER(QWidget* parent = nullptr, Kind kind = dtkDate);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);

    bool showCheckbox() const { return showCheckbox_; }
    void setShowCheckbox(bool on);
    bool isChecked() const { return checked_; }
    void setChecked(bool on);
    // Whether the picker gives a value: no tick box shown, or ticked.
    bool hasValue() const { return !showCheckbox_ || checked_; }

    QDate date() const;
    void setDate(const QDate& date);
    QTime time() const;
    void setTime(const QTime& time);
    int dateInt() const;            // YYYYMMDD
    bool setDateInt(int yyyymmdd);  // false (nothing changed) when not a valid date
    int timeInt() const;            // HHMMSS
    bool setTimeInt(int hhmmss);
    // The picker's number: the date as YYYYMMDD, or for a time picker HHMMSS.
    int valueInt() const { return kind_ == dtkTime ? timeInt() : dateInt(); }
    bool setValueInt(int value) { return kind_ == dtkTime ? setTimeInt(value) : setDateInt(value); }

    void setDateRange(const QDate& minimum, const QDate& maximum);

    // The host pickers' reset: drops whatever is half typed and shows the
    // picker's value again in its format, kept within its date range.
    void reset();

    QDateTimeEdit* editor() const { return editor_; }
    QCheckBox* checkbox() const { return box_; }

    QString conditionKey() const { return conditionKey_; }
    void setConditionKey(const QString& key) { conditionKey_ = key; }

  signals:
    void changed();
    void checkedChanged(bool checked);
    // Focus left the editor (pages check dates on leaving).
    void editingFinished();

  private:
    Kind kind_ = dtkDate;
    bool showCheckbox_ = false;
    bool checked_ = true;
    QCheckBox* box_;
    QDateTimeEdit* editor_;
    QString conditionKey_;
};

}  // namespace otc::controls
