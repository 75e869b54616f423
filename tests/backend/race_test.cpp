// Workstations racing on the same contracts: several otcctl processes send
// reviews, refusals, deletions, fee payments and fee reviews of the same
// contracts at once. Every request gets a definite answer, only one of two
// competing steps succeeds, and afterwards each contract's status agrees with
// its flow records.
#include <gmock/gmock.h>

#include <QProcess>
#include <QRandomGenerator>
#include <map>

#include "BackendFixture.h"
#include "common/TestEnv.h"

namespace otc::test {
namespace {

struct Request {
    QString service;
    Fields fields;
    int flow;  // the flow kind a success writes
    qint64 contract;
};

class RaceTest : public BackendTest {};

// The status and payment state the flow kinds of this test lead to.
std::pair<QString, QString> replay(const QList<int>& flows) {
    QString status, pay;
    for (int f : flows) {
        switch (f) {
            case 1:
                status = "0", pay = "0";
                break;
            case 2:
                status = "1";
                break;
            case 3:
                status = "6";
                break;
            case 13:
                status = "5";
                break;
            case 5:
                pay = "1";
                break;
            case 6:
                pay = "2";
                break;
            case 7:
                pay = "0";
                break;
            default:
                status = "?" + QString::number(f);
        }
    }
    return {status, pay};
}

TEST_F(RaceTest, CompetingStepsOnOneContractSucceedOnceAndLeaveItsFlowConsistent) {
    constexpr int kContracts = 6, kProcesses = 4;
    std::vector<qint64> contracts;
    for (int i = 0; i < kContracts; ++i) contracts.push_back(enter(1));

    std::vector<Request> steps;
    for (qint64 no : contracts) {
        steps.push_back({"svc_cwopt_review", reviewFields(2, "1", "1", {{no, 1}}), 2, no});
        steps.push_back({"svc_cwopt_review", reviewFields(3, "1", "2", {{no, 1}}, "拒绝"), 3, no});
        steps.push_back({"svc_cwopt_withdraw", withdrawFields(1, "1", no, 1), 13, no});
        steps.push_back({"svc_cwopt_registermgt",
                         registerFields(1, "1", no, 1, {{"en_fee_balance", "1000.0000"}}), 5, no});
        steps.push_back({"svc_cwopt_review", reviewFields(2, "2", "1", {{no, 1}}), 6, no});
    }
    // Every process sends every step, each in an order of its own.
    std::vector<std::vector<const Request*>> plans(kProcesses);
    for (auto& plan : plans) {
        for (const Request& r : steps) plan.push_back(&r);
        std::shuffle(plan.begin(), plan.end(), *QRandomGenerator::global());
    }
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& plan : plans) {
        auto p = std::make_unique<QProcess>();
        p->start(binPath("otcctl"), {"--db", env().dbPath(), "service", "--stream"});
        ASSERT_TRUE(p->waitForStarted(10000));
        QByteArray input;
        for (const Request* r : plan) input += (r->service + "\t" + packetText(r->fields) + "\n").toUtf8();
        p->write(input);
        p->closeWriteChannel();
        processes.push_back(std::move(p));
    }
    std::map<std::pair<qint64, int>, int> successes;  // (contract, flow kind) -> count
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        ASSERT_TRUE(p.waitForFinished(180000)) << "a racing process did not finish in time";
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), qsizetype(plans[i].size()))
            << "every request gets an answer: " << p.readAllStandardError().toStdString();
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const int code = lines[k].section('\t', 0, 0).toInt();
            // The loser is refused for the state the winner left, never with a database error.
            EXPECT_THAT(code, testing::AnyOf(0, -3)) << lines[k].toStdString();
            if (code == 0) ++successes[{plans[i][size_t(k)]->contract, plans[i][size_t(k)]->flow}];
        }
    }
    for (qint64 no : contracts) {
        const QList<int> kinds = flows(no, 1);  // also checks the steps count 1, 2, 3, ...
        const auto [status, pay] = replay(kinds);
        EXPECT_EQ(column(no, 1, "c_status"), status) << no;
        EXPECT_EQ(column(no, 1, "c_pay_status"), pay) << no;
        // A review decides once; a deletion may come first instead (both want status 0).
        EXPECT_LE(kinds.count(2) + kinds.count(3), 1) << "one review decision for " << no;
        EXPECT_GE(kinds.count(2) + kinds.count(3) + kinds.count(13), 1) << no;
        for (int kind : {2, 3, 13, 5, 6})
            EXPECT_EQ(kinds.count(kind), (successes[{no, kind}])) << "flow " << kind << " of " << no;
        EXPECT_LE(kinds.count(13), 1);
        EXPECT_LE(kinds.count(5), 1) << "the fee is paid once";
    }
}

}  // namespace
}  // namespace otc::test
