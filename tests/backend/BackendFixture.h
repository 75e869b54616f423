#pragma once
// A fresh demo database with the back end on the bus, a test underlying with
// known prices, and helpers to send requests and read contract rows.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "common/BackendRequests.h"
#include "common/TestEnv.h"

namespace otc::test {

struct Reply {
    int code = 0;
    QString text;
    QString field(const QString& name) const;
    bool has(const QString& name) const;
};

class BackendTest : public TestEnv {
  protected:
    TestEnvOptions options() const override;

    Reply call(const QString& service, const Fields& fields);
    Reply callText(const QString& service, const QString& requestText);

    // Where the helpers' requests go: the in-process bus unless a test sends
    // them elsewhere (a connection to the back-end server).
    using Transport = std::function<int(const QString& service, const QString& request, QString& reply)>;
    void sendVia(Transport transport) { transport_ = std::move(transport); }

    // A complete entry request for operator op; overrides replace or add fields
    // (an empty value removes nothing: set it to "" to send it empty).
    Fields entryFields(int op, const Fields& overrides = {}) const;
    // Enters a contract and returns its number (fails the test on refusal).
    qint64 enter(int op = 1, const Fields& overrides = {});

    Reply review(int op, const QString& businFlag, const QString& operType,
                 const std::vector<std::pair<qint64, int>>& items, const QString& reason = QString());
    Reply registerMgt(int op, const QString& operType, qint64 no, int serial, const Fields& extra = {});
    Reply withdraw(int op, const QString& operType, qint64 no, int serial);

    // The request fields of the calls above, for drivers that send them themselves.
    static Fields reviewFields(int op, const QString& businFlag, const QString& operType,
                               const std::vector<std::pair<qint64, int>>& items,
                               const QString& reason = QString());
    static Fields registerFields(int op, const QString& operType, qint64 no, int serial,
                                 const Fields& extra = {});
    static Fields withdrawFields(int op, const QString& operType, qint64 no, int serial);
    static QString packetText(const Fields& fields);
    Reply formula(qint64 no, int serial, const QString& kind);

    // One column of a contract version ("" for null).
    QString column(qint64 no, int serial, const QString& name);
    // Flow kinds of a version in step order, and the count of rows.
    QList<int> flows(qint64 no, int serial);
    // Every row of the contract tables as text, to compare before and after a refusal.
    QStringList snapshot();

    // Takes a contract from entry to a state: "1" valid, "2" awaiting exercise, ...
    qint64 contractIn(const QString& state, const Fields& overrides = {});

  private:
    Transport transport_;
};

}  // namespace otc::test
