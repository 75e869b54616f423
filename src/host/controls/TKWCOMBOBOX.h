#pragma once
// The host's drop-down of "code|text" items. It shows the item texts as given;
// its value is the code (the first field) of the chosen item.

#include <QComboBox>

namespace otc::controls {

class TKWCOMBOBOX : public QComboBox {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TKWCOMBOBOX")
    Q_PROPERTY(QString value READ value WRITE setValue)
    Q_PROPERTY(QString conditionKey READ conditionKey WRITE setConditionKey)

  public:
    explicit TKWCOMBOBOX(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;

    QString text() const { return currentText(); }
    // Part n (from 0) of the chosen item's text split at "|"; "" without a choice.
    QString selectedPart(int part) const;
    QString value() const { return selectedPart(0); }
    // Chooses the first item whose code is the value; no choice when none matches.
    void setValue(const QString& code) { selectByPart(0, code); }
    // Chooses the first item whose part n is the value; returns whether one matched.
    bool selectByPart(int part, const QString& value);
    void clearSelection() { setCurrentIndex(-1); }

    QString conditionKey() const { return conditionKey_; }
    void setConditionKey(const QString& key) { conditionKey_ = key; }

    static QString partOf(const QString& item, int part);

  signals:
    void focusEntered();

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    QString conditionKey_;
};

}  // namespace otc::controls
