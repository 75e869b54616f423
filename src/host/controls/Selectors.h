#pragma once
// The host's selectors: fund, combination, counterparty, security, dictionary
// and operator. Each is a tick list whose items it reads from the database the
// first time it is shown, dropped down or set; its text is the selected
// numbers (or codes) joined by ",", and it picks one item unless it is told to
// tick several.

#include "host/controls/Tkwcheckcombo.h"

namespace otc::controls {

class SelectorCombo : public Tkwcheckcombo {
    Q_OBJECT

  public:
    explicit SelectorCombo(QWidget* parent = nullptr);

    // Reads the items again, keeping the selection where the items still exist.
    void refresh();
    bool isLoaded() const { return loaded_; }

    QString selectedValues() const { return text(); }
    void setSelectedValues(const QString& values) { setText(values); }
    QString selectedValue() const { return tickedParts(0).value(0); }

    void setText(const QString& values) override;
    void showPopup() override;

  protected:
    // The kind's items "value|caption..." read from the database.
    virtual QStringList loadItems() const = 0;
    void showEvent(QShowEvent* event) override;
    void ensureLoaded();
    // The filters changed: the items are read again when next needed.
    void invalidate();

  private:
    bool loaded_ = false;
};

// Funds "l_fund_id|code name"; optionally only funds with a combination in a market.
class TFUNDCOMBOX : public SelectorCombo {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TFUNDCOMBOX")
  public:
    explicit TFUNDCOMBOX(QWidget* parent = nullptr) : SelectorCombo(parent) {}
    void setMarketFilter(const QString& marketNo);
    QString marketFilter() const { return market_; }

  protected:
    QStringList loadItems() const override;

  private:
    QString market_;
};

// Combinations "l_combi_id|no name|fund", filtered by fund numbers (a comma
// list; "-1" gives none), market and expiry against the business date.
class TCOMBICOMBOX : public SelectorCombo {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TCOMBICOMBOX")
  public:
    explicit TCOMBICOMBOX(QWidget* parent = nullptr) : SelectorCombo(parent) {}
    void setFundFilter(const QString& fundIds);
    QString fundFilter() const { return funds_; }
    void setMarketFilter(const QString& marketNo);
    void setHideExpired(bool hide);

  protected:
    QStringList loadItems() const override;
    // Shows code and name, not the fund number the item carries last.
    QString captionFor(const QString& item) const override;

  private:
    QString funds_;
    QString market_;
    bool hideExpired_ = false;
};

// Counterparties "l_rival_id|name".
class TTradeRivalCombox : public SelectorCombo {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TTRADERIVALCOMBOX")
  public:
    explicit TTradeRivalCombox(QWidget* parent = nullptr) : SelectorCombo(parent) {}

  protected:
    QStringList loadItems() const override;
};

// Securities of all markets "code|name|market"; shows code and name.
class TSTOCKCODECOMBOX : public SelectorCombo {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TSTOCKCODECOMBOX")
  public:
    explicit TSTOCKCODECOMBOX(QWidget* parent = nullptr) : SelectorCombo(parent) {}
    QString selectedCode() const { return selectedValue(); }
    QString selectedName() const;

  protected:
    QStringList loadItems() const override;
    QString captionFor(const QString& item) const override;
};

// Items "code|name" of one host dictionary, optionally only some codes.
class TDICTIONARYCOMBOX : public SelectorCombo {
    Q_OBJECT
    Q_CLASSINFO("ConditionKind", "TDICTIONARYCOMBOX")
    Q_PROPERTY(QString dictionaryNo READ dictionaryNo WRITE setDictionaryNo)
  public:
    explicit TDICTIONARYCOMBOX(QWidget* parent = nullptr) : SelectorCombo(parent) {}
    QString dictionaryNo() const { return dictionaryNo_; }
    void setDictionaryNo(const QString& no);
    void setCodeFilter(const QStringList& codes);

  protected:
    QStringList loadItems() const override;

  private:
    QString dictionaryNo_;
    QStringList codes_;
};

// Operators "l_operator_no|name", optionally of one organisation.
class OperatorSelector : public SelectorCombo {
    Q_OBJECT
  public:
    explicit OperatorSelector(QWidget* parent = nullptr) : SelectorCombo(parent) {}
    void setOrgFilter(const QString& orgId);

  protected:
    QStringList loadItems() const override;

  private:
    QString org_;
};

}  // namespace otc::controls
