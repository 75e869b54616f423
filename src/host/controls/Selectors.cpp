/*
 * Fills tick lists with "value|caption" items from SQL statements or a host dictionary. The base
 * class decides when to read: the first show, drop-down or setText() goes through ensureLoaded()
 * to refresh(), which calls the subclass's loadItems(). Filter setters store their value and call
 * invalidate(), so a filter set before the first load costs no extra read. Most of the lists pass
 * through readItems(), which turns a failed read into an empty list instead of an exception.
 */
#include "host/controls/Selectors.h"

#include <QVariantMap>

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"

namespace otc::controls {

namespace {

// Rows of a selector's statement as "col0|col1|..." items; a failed read leaves
// the list empty and goes to the debug output.
QStringList readItems(const QString& sql, const QVariantMap& params = {}) {
    // Without a connection the list is empty too, but nothing is written to the debug output.
    QStringList items;
    try {
        auto connection = otc::db::connectionByName(kwGetDbName());
        if (!connection) return items;
        const otc::db::ResultSet rows = connection->query(sql, params);
        for (const auto& row : rows.rows) {
            QStringList parts;
            for (const QVariant& v : row) parts << v.toString();
            items << parts.join(QLatin1Char('|'));
        }
    } catch (const std::exception& e) {
        AppMsgDebug(QStringLiteral("selector read failed: ") + QString::fromUtf8(e.what()) +
                    QStringLiteral(" The Sql is:") + sql);
    }
    return items;
}

// Whole numbers of a comma list; anything else is dropped so it cannot reach the SQL text.
QStringList numbersOf(const QString& list) {
    // "12, 7a,,015" gives "12" and "15": the empty piece is skipped, "7a" does not parse, and each
    // number is written out anew rather than copied from the input.
    QStringList out;
    for (const QString& piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong n = piece.trimmed().toLongLong(&ok);
        if (ok) out << QString::number(n);
    }
    return out;
}

}  // namespace

SelectorCombo::SelectorCombo(QWidget* parent) : Tkwcheckcombo(parent) { setMultiSelect(false); }

void SelectorCombo::refresh() {
    const QString keep = text();
    // Set whatever the outcome of the read, so a list that failed to load stays empty until
    // refresh() or a filter change and is not queried again at each show.
    loaded_ = true;
    setItems(loadItems());
    Tkwcheckcombo::setText(keep);
}

void SelectorCombo::ensureLoaded() {
    if (!loaded_) refresh();
}

void SelectorCombo::invalidate() {
    // A loaded list is read again at once, so changing three filters on it runs three reads. One
    // not yet loaded needs nothing, as its first load sees the new filter.
    if (loaded_) refresh();
}

void SelectorCombo::setText(const QString& values) {
    // The items are loaded first, so that the values are applied to a filled list.
    ensureLoaded();
    Tkwcheckcombo::setText(values);
}

void SelectorCombo::showPopup() {
    ensureLoaded();
    Tkwcheckcombo::showPopup();
}

void SelectorCombo::showEvent(QShowEvent* event) {
    ensureLoaded();
    Tkwcheckcombo::showEvent(event);
}

// ---- fund ----------------------------------------------------------------------
void TFUNDCOMBOX::setMarketFilter(const QString& marketNo) {
    market_ = marketNo;
    invalidate();
}

QStringList TFUNDCOMBOX::loadItems() const {
    QString sql = QStringLiteral(
        "select f.l_fund_id, f.vc_fund_code || ' ' || f.vc_fund_name from tfundinfo f where f.c_status = "
        "'1'");
    QVariantMap params;
    if (!market_.isEmpty()) {
        // A subquery with exists rather than a join, so a fund with several combinations in the
        // market is listed once.
        sql += QStringLiteral(
            " and exists (select 1 from tcombi c where c.l_fund_id = f.l_fund_id and c.c_market_no = "
            ":market)");
        params[QStringLiteral("market")] = market_;
    }
    return readItems(sql + QStringLiteral(" order by f.l_fund_id"), params);
}

// ---- combination -------------------------------------------------------------------
void TCOMBICOMBOX::setFundFilter(const QString& fundIds) {
    funds_ = fundIds;
    invalidate();
}

void TCOMBICOMBOX::setMarketFilter(const QString& marketNo) {
    market_ = marketNo;
    invalidate();
}

void TCOMBICOMBOX::setHideExpired(bool hide) {
    hideExpired_ = hide;
    invalidate();
}

QStringList TCOMBICOMBOX::loadItems() const {
    QString sql = QStringLiteral(
        "select c.l_combi_id, c.vc_combi_no || ' ' || c.vc_combi_name, c.l_fund_id from tcombi c where "
        "c.c_status = '1'");
    QVariantMap params;
    if (!funds_.trimmed().isEmpty()) {
        const QStringList ids = numbersOf(funds_);
        // The numbers go into the text directly because numbersOf() has rebuilt them; the market
        // is bound as a parameter. A filter with no usable number, such as "abc", becomes "in
        // (-1)" and not an open list, while a blank filter adds no condition.
        sql += QStringLiteral(" and c.l_fund_id in (") +
               (ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(','))) + QStringLiteral(")");
    }
    if (!market_.isEmpty()) {
        sql += QStringLiteral(" and c.c_market_no = :market");
        params[QStringLiteral("market")] = market_;
    }
    if (hideExpired_) {
        // A missing or zero expiry date means no expiry, and a combination expiring on the very
        // day compared with is still listed.
        sql += QStringLiteral(" and (nvl(c.l_expire_date, 0) = 0 or c.l_expire_date >= :today)");
        params[QStringLiteral("today")] = kwGetInitDate();
    }
    return readItems(sql + QStringLiteral(" order by c.l_combi_id"), params);
}

// ---- counterparty -----------------------------------------------------------------
QStringList TTradeRivalCombox::loadItems() const {
    return readItems(QStringLiteral(
        "select l_rival_id, vc_name from ttraderival where c_status = '1' order by l_rival_id"));
}

// ---- security ------------------------------------------------------------------------
QStringList TSTOCKCODECOMBOX::loadItems() const {
    return readItems(
        QStringLiteral("select vc_stock_code, vc_stock_name, c_market_no from tstockinfo order by "
                       "vc_stock_code, c_market_no"));
}

// "101|A01 Growth|7" shows as "A01 Growth".
QString TCOMBICOMBOX::captionFor(const QString& item) const { return item.section(QLatin1Char('|'), 1, 1); }

QString TSTOCKCODECOMBOX::captionFor(const QString& item) const {
    // "1001|Steel|2" shows as "1001 Steel"; an item without a "|" is shown whole.
    const QStringList parts = item.split(QLatin1Char('|'));
    return parts.size() > 1 ? parts.at(0) + QLatin1Char(' ') + parts.at(1) : item;
}

// The name of the first ticked item, or an empty string when none is ticked.
QString TSTOCKCODECOMBOX::selectedName() const { return tickedParts(1).value(0); }

// ---- dictionary ------------------------------------------------------------------------
void TDICTIONARYCOMBOX::setDictionaryNo(const QString& no) {
    dictionaryNo_ = no;
    invalidate();
}

void TDICTIONARYCOMBOX::setCodeFilter(const QStringList& codes) {
    codes_ = codes;
    invalidate();
}

QStringList TDICTIONARYCOMBOX::loadItems() const {
    if (dictionaryNo_.isEmpty()) return {};
    QStringList all;
    kwGetDictList(dictionaryNo_, all);
    // No codes means no filter, not an empty result. With codes, the items keep the dictionary's
    // order, not that of the code list.
    if (codes_.isEmpty()) return all;
    QStringList out;
    for (const QString& item : all)
        if (codes_.contains(item.section(QLatin1Char('|'), 0, 0))) out << item;
    return out;
}

// ---- operator ------------------------------------------------------------------------------
void OperatorSelector::setOrgFilter(const QString& orgId) {
    org_ = orgId;
    invalidate();
}

QStringList OperatorSelector::loadItems() const {
    QString sql = QStringLiteral(
        "select l_operator_no, vc_operator_name from toperator where nvl(c_status, '1') = '1'");
    QVariantMap params;
    // Both an empty number and "0" mean operators of every organisation. In the status test above,
    // a null status counts as '1'.
    if (!org_.isEmpty() && org_ != QLatin1String("0")) {
        sql += QStringLiteral(" and L_ORG_ID = :org");
        params[QStringLiteral("org")] = org_.toLongLong();
    }
    return readItems(sql + QStringLiteral(" order by l_operator_no"), params);
}

}  // namespace otc::controls
