// The editor and both dialogs as they show, rendered to pictures: into the
// folder named by OTC_SCREENSHOT_DIR when it is set (for looking at them),
// else into the test's folder. The controls must lie inside the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>

#include "TemplatesFixture.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/templates/TfrmOtcModifyPapam.h"
#include "module/templates/TfrmOtcoptionAddTemplate.h"
#include "module/templates/TfrmOtcoptionTypeQuery.h"

using namespace otc::templates;
using namespace otc::templates::testing;

namespace {

class Screens : public TemplatesTest {
  protected:
    QString picture(const QString& name) {
        const QString dir = qEnvironmentVariableIsSet("OTC_SCREENSHOT_DIR")
                                ? qEnvironmentVariable("OTC_SCREENSHOT_DIR")
                                : env().dir();
        QDir().mkpath(dir);
        return dir + u'/' + name + QStringLiteral(".png");
    }
    void render(QDialog* d, const QString& name) {
        const QPixmap pix = d->grab();
        EXPECT_FALSE(pix.isNull());
        EXPECT_TRUE(pix.save(picture(name))) << name.toStdString();
        // Every button lies fully inside the window.
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(d)) continue;
            const QRect r(b->mapTo(d, QPoint(0, 0)), b->size());
            EXPECT_TRUE(d->rect().contains(r)) << name.toStdString() << " " << b->text().toStdString();
        }
    }
};

TEST_F(Screens, EditorAndDialogs) {
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
        [&](QDialog* d) { render(d, "AddTemplate_modify"); }, true);
    TfrmOtcoptionAddTemplate::Open(nullptr, 50, "51", "A01", "2", QString::fromUtf8("测试模板"));
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) { render(d, "AddTemplate_add"); },
                                                          true);
    TfrmOtcoptionAddTemplate::Open(nullptr, -1, QString(), QString(), "0", QString());
    modals().on<otc::templates::TfrmOtcModifyPapam>([&](QDialog* d) { render(d, "ModifyPapam"); }, true);
    TfrmOtcModifyPapam::Open(nullptr, "51");
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>([&](QDialog* d) { render(d, "TypeQuery"); }, true);
    QString a, b, c;
    TfrmOtcoptionTypeQuery::Open(nullptr, a, b, c);
}

}  // namespace
