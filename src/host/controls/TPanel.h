#pragma once
// A panel that can dock to an edge of its parent, as the host's forms arrange
// their tool bars and lists. A docked panel follows its parent's size when the
// parent has no Qt layout of its own; inside a layout the layout places it and
// the alignment is only what the page declared (tools look it up).

#include <QFrame>

namespace otc::controls {

class TPanel : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TPANEL")
    Q_PROPERTY(Align align READ align WRITE setAlign)
    Q_PROPERTY(QString conditionKey READ conditionKey WRITE setConditionKey)

  public:
    enum Align { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(Align)

    explicit TPanel(QWidget* parent = nullptr, Align align = alNone);

    Align align() const { return align_; }
    void setAlign(Align align);

    QString conditionKey() const { return conditionKey_; }
    void setConditionKey(const QString& key) { conditionKey_ = key; }

    // Order in which panels were created, process-wide (earlier panels dock first).
    quint64 creationSerial() const { return serial_; }

    // Places the docked panels among the parent's children.
    static void realign(QWidget* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchParent();

    Align align_ = alNone;
    QString conditionKey_;
    quint64 serial_ = 0;
    QWidget* watched_ = nullptr;
};

}  // namespace otc::controls
