// The scripted modal runner and the service bus.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "host/core/HostFunctions.h"
#include "host/core/ModalRunner.h"
#include "host/core/Prompter.h"
#include "host/core/ServiceBus.h"
#include "host/testing/ScriptedModalRunner.h"

using otc::host::testing::ScriptedModalRunner;

namespace {

// Adds no behaviour. Q_OBJECT gives it a meta-object of its own, which tells it apart from
// TfrmOuter in the runner's list of shown forms.
class TfrmInner : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;
};

// A form that opens a second one from its button, as the module's dialogs do.
class TfrmOuter : public QDialog {
    Q_OBJECT
  public:
    TfrmOuter() {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        open = new QPushButton("打开", this);
        layout->addWidget(edit);
        layout->addWidget(open);
        // Runs while the outer form's own showModal call is still active, so the runner is entered
        // a second time. The inner form may live on the stack because showModal returns only once
        // the form has ended.
        connect(open, &QPushButton::clicked, this, [this] {
            TfrmInner inner(this);
            innerResult = otc::host::showModal(&inner);
        });
    }
    QLineEdit* edit;
    QPushButton* open;
    int innerResult = -1;
    // Set by showEvent and read inside the handler, which proves that the form was shown before
    // its handler ran.
    bool shownBeforeHandler = false;

  protected:
    void showEvent(QShowEvent* e) override {
        shownBeforeHandler = true;
        QDialog::showEvent(e);
    }
};

class ModalRunnerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Turns what the runner reports into a nonfatal failure, so an unscripted form fails its
        // test, and the test of that very case can catch it with EXPECT_NONFATAL_FAILURE.
        runner.setFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        otc::host::setModalRunner(&runner);
    }
    // Clears the global pointer before the fixture and its runner member are destroyed, so it
    // never outlives the object.
    void TearDown() override { otc::host::setModalRunner(nullptr); }
    ScriptedModalRunner runner;
};

TEST_F(ModalRunnerFixture, HandlersDriveNestedFormsByClass) {
    runner.on<TfrmOuter>([](TfrmOuter* f) {
        EXPECT_TRUE(f->shownBeforeHandler);
        f->edit->setText("abc");
        // click() runs the connected slot directly: the inner form has ended with 7 and
        // innerResult is filled before accept() is reached.
        f->open->click();
        f->accept();
    });
    runner.on<TfrmInner>([](QDialog* d) { d->done(7); });
    TfrmOuter outer;
    EXPECT_EQ(otc::host::showModal(&outer), QDialog::Accepted);
    EXPECT_EQ(outer.innerResult, 7);
    EXPECT_EQ(outer.edit->text(), "abc");
    EXPECT_FALSE(outer.isVisible());
    EXPECT_EQ(runner.shown(),
              (QList<const QMetaObject*>{&TfrmOuter::staticMetaObject, &TfrmInner::staticMetaObject}));
}

TEST_F(ModalRunnerFixture, FormLeftOpenIsRejectedAndUnhandledFormFails) {
    runner.on<TfrmOuter>([](QDialog*) {});
    TfrmOuter outer;
    EXPECT_EQ(otc::host::showModal(&outer), QDialog::Rejected);
    EXPECT_FALSE(outer.isVisible());

    runner.remove<TfrmOuter>();
    TfrmOuter again;
    // -1 is neither Rejected (0) nor Accepted (1), so the last check proves that showModal
    // returned a result of its own.
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = otc::host::showModal(&again), "TfrmOuter");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ServiceBus, UnknownServiceAnswersWithANegativeCodeAndErrMsg) {
    // Starts non-empty so that the comparison shows the old text being replaced, not added to.
    QString reply = "previous";
    EXPECT_LT(_Zyt_CallServiceF("svc_nobody_home", "<a>1</a>", reply, 1, "0"), 0);
    EXPECT_EQ(reply, "<ErrCode>-1</ErrCode><ErrMsg>服务[svc_nobody_home]不存在</ErrMsg>");
}

TEST(ServiceBus, RegisteredServicesAnswerAndFailuresStayInside) {
    otc::host::registerService("svc_echo", [](const QString& request, QString& reply) {
        reply = "<echo>" + request + "</echo>";
        return 0;
    });
    // The return type is spelled out because a body that only throws would be deduced as void.
    otc::host::registerService("svc_broken",
                               [](const QString&, QString&) -> int { throw std::runtime_error("boom"); });
    QString reply;
    EXPECT_EQ(_Zyt_CallServiceF("svc_echo", "x", reply, 1, CheckUseZyt(QString())), 0);
    EXPECT_EQ(reply, "<echo>x</echo>");
    EXPECT_TRUE(otc::host::hasService("svc_echo"));
    EXPECT_LT(otc::host::callService("svc_broken", "", reply), 0);
    EXPECT_TRUE(reply.contains("<ErrMsg>") && reply.contains("boom"));
    // Registrations last beyond the test body, so both names are taken back here.
    otc::host::unregisterService("svc_echo");
    otc::host::unregisterService("svc_broken");
    EXPECT_FALSE(otc::host::hasService("svc_echo"));
    EXPECT_EQ(otc::host::callService("svc_echo", "x", reply), -1);
}

}  // namespace

// The real yes/no box: Enter presses the question's default button, which is no for the
// questions before a destructive step.
TEST(QtPrompter, EnterAnswersTheDefaultButtonOfTheQuestion) {
    otc::host::setPrompter(nullptr);
    struct Case {
        int (*question)(const QString&);
        QString defaultText;
        int answer;
    };
    for (const Case& c : {Case{&AppMsgYesNo, QStringLiteral("是(&Y)"), 1},
                          Case{&AppMsgYesNoDefaultNo, QStringLiteral("否(&N)"), 2}}) {
        QString shownDefault;
        // Queued before the question blocks, the timer fires inside the box's own event loop. The
        // default button is read before Enter closes the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(c.question(QStringLiteral("删除吗？")), c.answer);
        EXPECT_EQ(shownDefault, c.defaultText);
    }
}

#include "seams_test.moc"
