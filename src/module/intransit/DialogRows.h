#pragma once
// The field rows several settlement and review dialogs show alike, each set
// built in one order with one set of captions and object names and filled by
// the same field names. A dialog derives from its dialog base and from the
// set it shows; what differs is whether the amounts can be typed.

#include <QString>
#include <functional>

class QGridLayout;
class QPlainTextEdit;
class QWidget;

namespace otc::controls {
class TKWEDIT;
}

namespace otc::intransit {

class ContractDialog;

// A field of the dialog's row by name, as text.
using FieldText = std::function<QString(const char* field)>;

// 基金编号 and 组合编号, each number and name.
class FundRows {
  public:
    otc::controls::TKWEDIT* fundEdit() const { return edtFund_; }
    otc::controls::TKWEDIT* combiEdit() const { return edtCombi_; }

  protected:
    void addFundRows(ContractDialog& dialog, QGridLayout* rows);
    void fillFundRows(const FieldText& text);

  private:
    otc::controls::TKWEDIT* edtFund_ = nullptr;
    otc::controls::TKWEDIT* edtCombi_ = nullptr;
};

// The fund rows, then 期权编号, 期权类型 and 交易对手.
class ContractRows : public FundRows {
  public:
    otc::controls::TKWEDIT* contractCodeEdit() const { return edtContractCode_; }
    otc::controls::TKWEDIT* warrantEdit() const { return edtWarrant_; }
    otc::controls::TKWEDIT* rivalEdit() const { return edtRival_; }

  protected:
    void addContractRows(ContractDialog& dialog, QGridLayout* rows);
    // rivalField names the counterparty's name in the row.
    void fillContractRows(const FieldText& text, const char* rivalField);

  private:
    otc::controls::TKWEDIT* edtContractCode_ = nullptr;
    otc::controls::TKWEDIT* edtWarrant_ = nullptr;
    otc::controls::TKWEDIT* edtRival_ = nullptr;
};

// The option fee group "期权费信息": the fund rows, 名义本金, 期权费率, 支付日期,
// 期权费, 银行账号 and the fee formula.
class FeeRows : public FundRows {
  public:
    otc::controls::TKWEDIT* balanceEdit() const { return edtBalance_; }
    otc::controls::TKWEDIT* feeRateEdit() const { return edtFeeRate_; }
    otc::controls::TKWEDIT* payDateEdit() const { return edtPayDate_; }
    otc::controls::TKWEDIT* feeEdit() const { return edtFee_; }
    otc::controls::TKWEDIT* accountEdit() const { return edtAccount_; }
    QPlainTextEdit* formulaMemo() const { return memFormula_; }

  protected:
    // Adds the group; the fee is an amount to type when feeEditable. Returns
    // the group's rows, for what the dialog adds under them.
    QGridLayout* addFeeRows(ContractDialog& dialog, bool feeEditable);
    // The fund rows, the principal, the fee rate and today as the pay date.
    void fillFeeRows(const FieldText& text);

  private:
    otc::controls::TKWEDIT* edtBalance_ = nullptr;
    otc::controls::TKWEDIT* edtFeeRate_ = nullptr;
    otc::controls::TKWEDIT* edtPayDate_ = nullptr;
    otc::controls::TKWEDIT* edtFee_ = nullptr;
    otc::controls::TKWEDIT* edtAccount_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
};

// The return-of-money group "回款信息": the contract rows, 名义本金 and 回款金额;
// the fee panel (hidden once the fee is paid) and the group "回款确认公式".
class ReturnRows : public ContractRows {
  public:
    otc::controls::TKWEDIT* balanceEdit() const { return edtBalance_; }
    otc::controls::TKWEDIT* backBalanceEdit() const { return edtBackBalance_; }
    otc::controls::TKWEDIT* feeEdit() const { return edtFee_; }
    QWidget* feePanel() const { return pnlFee_; }
    QPlainTextEdit* formulaMemo() const { return memFormula_; }

  protected:
    // Adds the groups; the return amount and the fee are amounts to type when
    // amountsEditable. Returns the formula group's rows.
    QGridLayout* addReturnRows(ContractDialog& dialog, bool amountsEditable);

  private:
    otc::controls::TKWEDIT* edtBalance_ = nullptr;
    otc::controls::TKWEDIT* edtBackBalance_ = nullptr;
    otc::controls::TKWEDIT* edtFee_ = nullptr;
    QWidget* pnlFee_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
};

}  // namespace otc::intransit
