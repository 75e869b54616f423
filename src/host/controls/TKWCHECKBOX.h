#pragma once
// The host's tick box: a tick box that carries a condition key.

#include <QCheckBox>

namespace otc::controls {

class TKWCHECKBOX : public QCheckBox {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TKWCHECKBOX")
    Q_PROPERTY(QString conditionKey READ conditionKey WRITE setConditionKey)

  public:
    explicit TKWCHECKBOX(QWidget* parent = nullptr) : QCheckBox(parent) {}
    explicit TKWCHECKBOX(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}

    QString conditionKey() const { return conditionKey_; }
    void setConditionKey(const QString& key) { conditionKey_ = key; }

  private:
    QString conditionKey_;
};

}  // namespace otc::controls
