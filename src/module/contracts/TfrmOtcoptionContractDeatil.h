#pragma once
// The contract detail view: a borderless form the contract lists embed under
// their grid. It shows one contract version on five tab pages (合约明细, 公式,
// 观察日, 操作流程, 交易附件) and only reads. The lists call Load whenever their
// current row changes; only the page that is active is read, and changing the
// page reads the new one with the contract last given.
//
//     auto* detail = new otc::contracts::TfrmOtcoptionContractDeatil(panel);
//     otc::frame::placePage(detail, panel);
//     detail->Load(contractNo, version);

#include <QString>
#include <array>

#include "module/contracts/ContractDetail.h"
#include "module/frame/TKWForm.h"

class QLineEdit;
class QTabWidget;

namespace otc::db {
class TKWQuery;
}
namespace otc::controls {
class DataGrid;
}
namespace otc::attachments {
class Tadjuncts;
}

namespace otc::contracts {

class TfrmOtcoptionContractDeatil : public otc::frame::TKWForm {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionContractDeatil(QWidget* parent = nullptr);
    ~TfrmOtcoptionContractDeatil() override;

    // Shows a contract version (contract number, l_serial_modify) on the active
    // page. A part that is empty keeps the one given before; with either
    // argument empty the page is emptied instead.
    void Load(const QString& contractNo, const QString& version);

    // The contract the view keeps.
    const QString& contractNo() const { return key_.contractNo(); }
    const QString& version() const { return key_.version(); }

    // Pieces, for the embedding pages and tests.
    QTabWidget* pages() const { return pgcDetail_; }
    DetailPage activePage() const;
    void setActivePage(DetailPage page);
    QLineEdit* field(const QString& column) const;  // a 合约明细 field by its column
    otc::controls::DataGrid* grid(DetailPage page) const;
    otc::db::TKWQuery* query(DetailPage page) const;
    // The attachment list of 交易附件, made when that page is first read (nullptr before).
    otc::attachments::Tadjuncts* attachmentList() const { return adjuncts_; }

  private:
    struct ListPart {
        otc::db::TKWQuery* query = nullptr;
        otc::controls::DataGrid* grid = nullptr;
    };

    QWidget* buildElementsPage();
    QWidget* buildListPage(DetailPage page);
    ListPart* list(DetailPage page);
    const ListPart* list(DetailPage page) const;

    void onPageChanged();
    void loadPage(DetailPage page, const QString& contractNo, const QString& version);
    void loadElements();
    void loadList(DetailPage page);
    void ensureAttachmentList();
    void loadAttachments(bool withContract);
    void clearElements();
    void reportFailure(DetailPage page, const QString& error);

    DetailContractKey key_;
    QTabWidget* pgcDetail_ = nullptr;
    std::array<QLineEdit*, kDetailFields.size()> fields_{};
    std::array<ListPart, 3> lists_{};  // 公式, 观察日, 操作流程
    QWidget* tsAttachments_ = nullptr;
    otc::attachments::Tadjuncts* adjuncts_ = nullptr;
};

}  // namespace otc::contracts
