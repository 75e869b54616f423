/*
 * Runs the otcctl program as a child process on the test database and checks what its caller gets:
 * exit code, printed lines and the rows left behind. Each test first enters contracts in its own
 * process, then starts the program on the same database path. Where stored data matters, it is
 * read back here with column or snapshot, so the check does not rest on what the program reports.
 * Packets go in as an argument or, with "-", on standard input.
 */
#include <gmock/gmock.h>

#include <QProcess>

#include "BackendFixture.h"

namespace otc::test {
namespace {

using ::testing::HasSubstr;

class OtcctlService : public BackendTest {
  protected:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Waits up to 30 seconds for the process. A timeout is recorded as a failure of the test but
    // does not stop it, so the caller still gets a Run with the output captured so far.
    Run otcctl(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.start(binPath("otcctl"), QStringList{"--db", env().dbPath()} + args);
        if (!input.isEmpty()) p.write(input);
        // End of file for the child: without it a command that reads standard input to its end
        // would wait until the timeout.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(OtcctlService, PrintsCodeAndReplyFields) {
    const qint64 no = contractIn("1");
    const QString request =
        QStringLiteral(
            "<c_oper_type>1</c_oper_type><withdraw_count>1</withdraw_count>"
            "<l_contract_no_1>%1</l_contract_no_1><l_serial_modify_1>1</l_serial_modify_1>"
            "<l_operator_no>2</l_operator_no>")
            .arg(no);
    const Run ok = otcctl({"service", "svc_cwopt_withdraw", request});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    const QStringList lines = ok.out.trimmed().split('\n');
    ASSERT_GE(lines.size(), 4) << ok.out.toStdString();
    EXPECT_EQ(lines[0], "result_code=0");
    EXPECT_EQ(lines[1], "ErrCode=0");
    EXPECT_EQ(lines[2], "ErrMsg=");
    EXPECT_THAT(ok.out.toStdString(), HasSubstr("return_count=1"));
    EXPECT_EQ(column(no, 1, "c_status"), "5");

    // Deleting it again is refused with the reason; a malformed packet says so.
    const Run again = otcctl({"service", "svc_cwopt_withdraw", request});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_THAT(again.out.toStdString(), HasSubstr("result_code=-3"));
    EXPECT_THAT(again.out.toStdString(), HasSubstr("不允许删除合约"));
    const Run malformed = otcctl({"service", "svc_cwopt_withdraw", "<c_oper_type>1"});
    EXPECT_THAT(malformed.out.toStdString(), HasSubstr("ErrMsg=请求报文格式不正确"));
    // A value with a line break or a tab stays on its own output line.
    const Run broken = otcctl({"service", "svc_cwopt_withdraw", "<c_oper_type>7\n\t8</c_oper_type>"});
    // The packet holds a real line feed and tab, the expected text a backslash with a letter for
    // each, so 7, line feed, tab, 8 prints as 7\n\t8. Only the line break after the message is a
    // real one.
    EXPECT_THAT(broken.out.toStdString(), HasSubstr("ErrMsg=操作类型(c_oper_type)[7\\n\\t8]无效\n"));

    // A huge field read from stdin is refused with its length.
    const QByteArray huge = "<c_oper_type>1</c_oper_type><l_operator_no>1</l_operator_no><vc_contract_name>" +
                            QByteArray(2 * 1024 * 1024, 'x') + "</vc_contract_name>";
    const Run big = otcctl({"service", "xvc_cwopt_entr", "-"}, huge);
    EXPECT_THAT(big.out.toStdString(), HasSubstr("result_code=-1"));
}

TEST_F(OtcctlService, BytesThatAreNotUtf8AreRefused) {
    const qint64 no = contractIn("1");
    const QString request =
        QStringLiteral(
            "<c_oper_type>1</c_oper_type><withdraw_count>1</withdraw_count>"
            "<l_contract_no_1>%1</l_contract_no_1><l_serial_modify_1>1</l_serial_modify_1>"
            "<l_operator_no>2</l_operator_no><vc_mac>")
            .arg(no);
    const QStringList before = snapshot();
    // On standard input, and as the argument (through the shell, as bytes).
    const Run piped = otcctl({"service", "svc_cwopt_withdraw", "-"}, request.toUtf8() + "\xff\xfe</vc_mac>");
    QProcess shell;
    // QProcess takes arguments as QString, which cannot carry a broken byte sequence, so printf
    // makes it inside the shell: octal 303 050 is C3 28, the lead byte of a two-byte character
    // followed by a plain bracket. $0, $1 and $2 are the three arguments after the script.
    shell.start("sh", {"-c",
                       QStringLiteral("\"$0\" --db \"$1\" service svc_cwopt_withdraw \"$2$(printf "
                                      "'\\303\\050')</vc_mac>\""),
                       binPath("otcctl"), env().dbPath(), request});
    ASSERT_TRUE(shell.waitForFinished(30000));
    const QString argued = QString::fromUtf8(shell.readAllStandardOutput());
    for (const QString& out : {piped.out, argued}) {
        EXPECT_THAT(out.toStdString(), HasSubstr("result_code=-1")) << out.toStdString();
        EXPECT_THAT(out.toStdString(), HasSubstr("不是有效的UTF-8文本")) << out.toStdString();
    }
    // Apart from the bad bytes the request is a valid deletion, so an unchanged snapshot shows it
    // was refused before anything was kept.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OtcctlService, AReadOnlyRequestAnswersWhileAnotherProcessWrites) {
    const qint64 no = contractIn("1");
    // This process holds a write transaction open, as a long request elsewhere would.
    const auto writer = db::openDatabase(env().dbPath());
    writer->begin();
    writer->execute("update totcoptionregister set vc_summary = 'busy' where l_contract_no = :no",
                    {{"no", no}});
    // The rollback comes only after otcctl has returned, so the whole request runs beside the open
    // transaction.
    const Run fee =
        otcctl({"service", "xvc_cwopt_formulacal",
                QStringLiteral("<l_contract_no>%1</l_contract_no><l_serial_modify>1</l_serial_modify>"
                               "<c_cal_field_type>2</c_cal_field_type>")
                    .arg(no)});
    writer->rollback();
    EXPECT_EQ(fee.exitCode, 0) << fee.out.toStdString();
    EXPECT_THAT(fee.out.toStdString(), HasSubstr("en_value=50000"));
}

TEST_F(OtcctlService, ArchiveMovesFinishedContracts) {
    const qint64 finished = contractIn("4");
    const qint64 valid = contractIn("1");
    const Run r = otcctl({"archive", "--before", "20260201"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr("已归档合约"));
    EXPECT_EQ(column(finished, 1, "c_status"), "");
    EXPECT_EQ(column(valid, 1, "c_status"), "1");
    // An unreadable date gives exit code 1, a missing --before gives 2.
    EXPECT_EQ(otcctl({"archive", "--before", "2026-13-01"}).exitCode, 1);
    EXPECT_EQ(otcctl({"archive"}).exitCode, 2);
}

}  // namespace
}  // namespace otc::test
