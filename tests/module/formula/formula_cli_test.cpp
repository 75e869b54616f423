// otcctl formula: what support staff type.
#include <gtest/gtest.h>

#include <QProcess>

#include "common/TestEnv.h"

namespace {

struct CliRun {
    int code;
    QString out;
    QString err;
};

// Runs the real program and waits up to 30 seconds for it. The arguments go over as a list without
// a shell, so brackets and braces need no quoting. Both outputs are trimmed, so expected texts
// carry no final line break.
CliRun otcctl(const QStringList& args) {
    QProcess p;
    p.start(otc::test::binPath("otcctl"), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

TEST(FormulaCommand, CheckTranslateTrial) {
    CliRun r = otcctl({"formula", "check", "(1+2)(3+4)"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("当前公式不符合规则,存在【)(】,请仔细检查!")));

    // A leading minus is allowed, and check needs no number for the parameter named in the
    // formula.
    r = otcctl({"formula", "check", "-1*{A}"});
    EXPECT_EQ(r.code, 0);

    // A=3 gives the parameter number, and the name matches in either letter case, so {a} becomes
    // @3@. The function min turns into least and if into a case expression.
    r = otcctl({"formula", "translate", "if(1>0,min(2,{a}),4)", "A=3"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "(case when 1>0 then least(2,@3@) else 4 end )");

    r = otcctl({"formula", "translate", "if(1>0,2)", "A=3"});
    EXPECT_EQ(r.code, 1);
    // A failed translation prints nothing to standard output, so a script cannot pick up half a
    // formula.
    EXPECT_TRUE(r.out.isEmpty());

    // The interval expression is an item like a parameter and gets its value under its full text:
    // 3*0.5=1.5.
    r = otcctl({"formula", "trial", QString::fromUtf8("{名义本金}*Sumday[0.8,∞)"),
                QString::fromUtf8("名义本金=3"), QString::fromUtf8("Sumday[0.8,∞)=0.5")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("试算过程:3*0.5\n试算结果:1.5"));

    r = otcctl({"formula", "trial", "{a}+{b}", "a=1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("b:不能为空，请重新输入！")));

    // A value left empty is the empty field of the dialog, reported in item order.
    r = otcctl({"formula", "trial", "{a}+{b}", "b=", "a= "});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("a:不能为空，请重新输入！"))) << r.err.toStdString();

    // "{}" is an item with an empty name.
    r = otcctl({"formula", "trial", "{}*2", "=3"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("试算过程:3*2\n试算结果:6"));
}

class FormulaCommandDb : public otc::test::TestEnv {};

TEST_F(FormulaCommandDb, TranslateLooksUpValidParameters) {
    // Marks one base parameter as deleted, so its name finds no number and leaves two bare at
    // signs in the result.
    db()->execute("update totcoptionparam set c_status = '2' where vc_param_name = '期权费率';");
    const auto custom = db()->query(
        "select l_param_no, vc_formula_oralce from totcoptionparam where c_param_type = '2' "
        "and c_status = '1' order by l_param_no");
    ASSERT_FALSE(custom.rows.empty());
    const QString name = db()->query("select vc_param_name from totcoptionparam where l_param_no = " +
                                     custom.rows[0][0].toString())
                             .rows[0][0]
                             .toString();
    const QString form = custom.rows[0][1].toString();
    // The program runs as its own process and opens the same database file, so it sees the update
    // made above.
    const CliRun r = otcctl({"--db", env().dbPath(), "formula", "translate",
                             QString::fromUtf8("{名义本金}*{期权费率}+{") + name + "}"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString base =
        db()->query(
                QString::fromUtf8("select l_param_no from totcoptionparam where vc_param_name = '名义本金'"))
            .rows[0][0]
            .toString();
    EXPECT_EQ(r.out, "@" + base + "@*@@+(" + form + ")");
}

}  // namespace
