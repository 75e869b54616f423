#pragma once
// The host's tick list drop-down. Items are "value|caption" texts; the control's
// text is the ticked values joined by ",", and setting the text ticks exactly
// the items whose values it lists. The closed box shows the ticked captions.

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace otc::controls {

class Tkwcheckcombo : public QComboBox {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TKWCHECKCOMBO")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool multiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(QString conditionKey READ conditionKey WRITE setConditionKey)

  public:
    static constexpr int kMaxVisibleRows = 9;
    static constexpr int kMaxPopupWidth = 300;

    explicit Tkwcheckcombo(QWidget* parent = nullptr);

    // Items -------------------------------------------------------------------
    void setItems(const QStringList& items);  // replaces the items; no ticks
    void addItem(const QString& item);
    void clearItems();
    QStringList items() const;
    int itemCount() const { return count(); }
    QString itemText(int index) const;  // the raw "value|caption"
    // Part n (from 0) of an item's text split at "|" ("" when it has fewer parts).
    QString itemPart(int index, int part) const;
    QString itemValue(int index) const { return itemPart(index, 0); }
    // What the list and the closed box show for an item: its caption, or the value when there is none.
    QString itemCaption(int index) const;

    // Ticks --------------------------------------------------------------------
    QString text() const;  // ticked values joined by ","
    virtual void setText(const QString& values);
    bool isTicked(int index) const;
    void setTicked(int index, bool ticked);
    void tickAll(bool ticked);
    void clearTicks() { tickAll(false); }
    int tickedCount() const;
    QStringList tickedItems() const;          // raw texts of the ticked items, in item order
    QStringList tickedParts(int part) const;  // part n of each ticked item
    // Ticks the items whose part n is one of the values, unticks the others.
    void setTickedByPart(int part, const QStringList& values);

    // With multiSelect off a tick replaces the previous one (selectors picking one).
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on);

    QString displayText() const;  // ticked captions joined by ","

    QString conditionKey() const { return conditionKey_; }
    void setConditionKey(const QString& key) { conditionKey_ = key; }

    void showPopup() override;
    int popupWidth() const { return popupWidth_; }

  signals:
    void textChanged(const QString& text);
    // The box received the focus (lists that fill themselves on first use listen).
    void focusEntered();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Kinds whose items carry more than value and caption show them their own way.
    virtual QString captionFor(const QString& item) const;
    void toggle(int index);
    void notify(const QString& before);

    QStandardItemModel* model_;
    bool multiSelect_ = true;
    int popupWidth_ = 0;
    bool pressedInList_ = false;  // a press was made in the open list (its release ticks)
    QString conditionKey_;
};

}  // namespace otc::controls
