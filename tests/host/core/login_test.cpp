// Operator passwords and the log-in dialog.
#include <sqlite3.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "common/TestEnv.h"
#include "host/core/LoginDialog.h"
#include "host/core/Operators.h"

namespace {

// Covers operator passwords from the stored hash up to the log-in dialog and the command-line
// tool. The tests change rows of toperator and then ask checkOperatorPassword() again, so the
// stored state counts. A successful check may itself write, because it replaces an older hash with
// an Argon2id one. The dialog is driven through its child widgets, and its closing message is
// answered by the scripted prompter.
class Login : public otc::test::TestEnv {
  protected:
    // Picks the operator by the number kept as item data, not by its place in the list.
    // findChild() gives null for an unknown name, so the object names are part of the dialog's
    // contract. click() runs the handler before it returns, so callers can look at the dialog at
    // once.
    static void tryPassword(otc::host::LoginDialog& d, int operatorNo, const QString& password) {
        auto* combo = d.findChild<QComboBox*>("cbOperator");
        combo->setCurrentIndex(combo->findData(operatorNo));
        d.findChild<QLineEdit*>("edPassword")->setText(password);
        d.findChild<QPushButton*>("btnLogin")->click();
    }
};

TEST_F(Login, PasswordsAreCheckedAgainstTheStoredHash) {
    const auto ops = otc::host::loginOperators();
    ASSERT_GE(ops.size(), 2);
    EXPECT_TRUE(otc::host::checkOperatorPassword(1, "123456"));  // demo password
    EXPECT_FALSE(otc::host::checkOperatorPassword(1, "1234567"));
    EXPECT_FALSE(otc::host::checkOperatorPassword(1, ""));
    EXPECT_FALSE(otc::host::checkOperatorPassword(987654, "123456"));

    // The quotes would end an SQL literal if this text were pasted into a statement. It has to be
    // stored and compared as plain data.
    otc::host::setOperatorPassword(2, "新密码' or '1'='1");
    EXPECT_TRUE(otc::host::checkOperatorPassword(2, "新密码' or '1'='1"));
    EXPECT_FALSE(otc::host::checkOperatorPassword(2, "123456"));
    const auto row =
        db()->query("select vc_password_salt, vc_password_hash from toperator where l_operator_no = 2");
    // The separate salt column is emptied because an Argon2id string carries its own salt.
    EXPECT_TRUE(row.rows[0][0].isNull());
    EXPECT_TRUE(row.rows[0][1].toString().startsWith("$argon2id$"))
        << row.rows[0][1].toString().toStdString();
    EXPECT_FALSE(row.rows[0][1].toString().contains("新密码"));             // never stored in the clear
    EXPECT_NE(otc::host::hashPassword("x"), otc::host::hashPassword("x"));  // a fresh salt each time
    // Setting a password for an unknown operator throws, while checking one merely answers false.
    EXPECT_THROW(otc::host::setOperatorPassword(987654, "x"), otc::db::DbError);

    // The password used next is still the right one, so only the status can cause the refusal.
    db()->execute("update toperator set c_status = '0' where l_operator_no = 1");
    EXPECT_FALSE(otc::host::checkOperatorPassword(1, "123456"));  // inactive operators cannot log in
}

TEST_F(Login, AnOldHashIsUpgradedAtTheNextSuccessfulLogIn) {
    // Returns salt and hash as a pair, so the row's whole password state can be compared at once.
    // A null salt reads as an empty text.
    auto hashOf = [&](int op) {
        const auto rs = db()->query(
            QString("select vc_password_salt, vc_password_hash from toperator where l_operator_no = %1")
                .arg(op));
        return std::make_pair(rs.rows[0][0].toString(), rs.rows[0][1].toString());
    };
    // The demo rows carry the salted SHA-256 of before.
    const auto before = hashOf(3);
    // Confirms the starting point: if the row did not hold an old hash, the upgrade below would
    // show nothing.
    ASSERT_EQ(before.second, otc::host::legacyPasswordHash(before.first, "123456"));

    EXPECT_FALSE(otc::host::checkOperatorPassword(3, "wrong"));
    EXPECT_EQ(hashOf(3), before);  // a failed try changes nothing

    EXPECT_TRUE(otc::host::checkOperatorPassword(3, "123456"));
    const auto after = hashOf(3);
    EXPECT_TRUE(after.first.isEmpty());
    EXPECT_TRUE(after.second.startsWith("$argon2id$"));
    EXPECT_TRUE(otc::host::checkOperatorPassword(3, "123456"));
    // Hashing again would bring a new salt and so a different text. Equality shows that the second
    // log-in left the row alone.
    EXPECT_EQ(hashOf(3), after);  // a current hash stays
    EXPECT_FALSE(otc::host::checkOperatorPassword(3, "wrong"));
}

TEST_F(Login, ADatabaseThatRefusesTheUpgradeOrTheCheckDoesNotStopTheLogIn) {
    // A database that will not store the new hash: the right password stays right.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(env().dbPath().toUtf8().constData(), &raw), SQLITE_OK);
    // The trigger aborts each update of a toperator row, while reading still works. It is stored
    // in the database file, so the environment's own connection meets it too.
    ASSERT_EQ(sqlite3_exec(raw,
                           "create trigger no_password_change before update on toperator begin "
                           "select raise(abort, 'read only'); end;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    EXPECT_TRUE(otc::host::checkOperatorPassword(3, "123456"));
    // Makes sure the upgrade was really refused, so that the success above was not an ordinary
    // one.
    EXPECT_FALSE(db()->query("select vc_password_hash from toperator where l_operator_no = 3")
                     .rows[0][0]
                     .toString()
                     .startsWith("$argon2id$"));

    // A check that fails is a failed try with its reason.
    otc::host::LoginDialog d(nullptr, [](int, const QString&) -> otc::host::LoginCheck {
        // The dialog takes its check as a function, so an error can be raised here without
        // damaging the database. It must end up in the message label and leave the dialog open.
        throw otc::db::DbError("permission denied for table toperator");
    });
    d.show();
    tryPassword(d, 1, "123456");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.findChild<QLabel*>("lbMessage")->text().contains("permission denied"));
}

TEST_F(Login, DialogAcceptsTheRightPasswordAndLocksOutAfterThreeFailures) {
    {
        // This dialog lives in a block of its own, so the three tries further down belong to a new
        // one.
        otc::host::LoginDialog d;
        d.show();
        tryPassword(d, 2, "wrong");
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.lockedOut());
        EXPECT_TRUE(d.findChild<QLabel*>("lbMessage")->text().contains("2"));
        tryPassword(d, 2, "123456");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.operatorNo(), 2);
    }
    otc::host::LoginDialog d;
    d.show();
    // Has to be queued before the tries, because the box opens inside the click of the third one.
    prompter().expect(otc::host::PromptKind::Stop, QString::fromUtf8("密码错误3次，程序退出"));
    for (int i = 0; i < 3; ++i) tryPassword(d, 1, "bad");
    EXPECT_TRUE(d.lockedOut());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // An operator number of 0 means that nobody has logged in.
    EXPECT_EQ(d.operatorNo(), 0);
}

TEST_F(Login, AdminCommandSetsAPasswordReadFromStandardInput) {
    QProcess p;
    p.start(otc::test::binPath("otcctl"), {"--db", env().dbPath(), "operator", "passwd", "2"});
    ASSERT_TRUE(p.waitForStarted());
    p.write("geheim\n");
    // Closing the channel signals the end of input, so the tool cannot go on waiting for more.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The line break sent after the word must not become part of the stored password.
    EXPECT_TRUE(otc::host::checkOperatorPassword(2, "geheim"));
    EXPECT_FALSE(otc::host::checkOperatorPassword(2, "123456"));
}

}  // namespace
