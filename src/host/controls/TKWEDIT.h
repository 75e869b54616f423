#pragma once
// The host's edit. In numeric mode it takes a signed decimal number and, when
// thousands separators are on, shows them once editing is finished; the plain
// text (what conditions and requests use) never carries them.

#include <QLineEdit>

namespace otc::controls {

class TKWEDIT : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TKWEDIT")
    Q_PROPERTY(bool numeric READ isNumeric WRITE setNumeric)
    Q_PROPERTY(bool showThousands READ showThousands WRITE setShowThousands)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(QString conditionKey READ conditionKey WRITE setConditionKey)

  public:
    explicit TKWEDIT(QWidget* parent = nullptr);

    bool isNumeric() const { return numeric_; }
    void setNumeric(bool on);
    bool showThousands() const { return thousands_; }
    void setShowThousands(bool on);
    // Decimals shown in numeric mode; -1 keeps what was typed.
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);

    // The text without thousands separators.
    QString plainText() const;
    // The number in numeric mode (0 when empty or not a number).
    double value() const;
    void setValue(double value);
    // Sets the text; in numeric mode it is shown formatted.
    void setPlainText(const QString& text);

    QString conditionKey() const { return conditionKey_; }
    void setConditionKey(const QString& key) { conditionKey_ = key; }

    // "1234567.5" -> "1,234,567.5" (decimals -1 keeps the digits given).
    static QString withThousands(const QString& plain, int decimals = -1);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void reformat();

    bool numeric_ = false;
    bool thousands_ = false;
    int decimals_ = -1;
    QString conditionKey_;
};

}  // namespace otc::controls
